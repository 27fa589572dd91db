#pragma once
#include "platform/tweakbar/TweakBarLibrary.h"
#include "platform/tweakbar/TweakBarPanel.h"
#include "platform/tweakbar/TweakBarRenderer.h"
#include "platform/tweakbar/TweakBarTypes.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct ImGuiContext;

namespace Platform
{

// The state of the tweak-bar library behind its C interface: the bars, the types, the
// Dear ImGui context that draws them and the input waiting for the next frame.
class TweakBarContext
{
public:
    static TweakBarContext& Get();
    ~TweakBarContext();

    // Records the error; returns 0 for the caller to hand back.
    int Fail(const std::string& message);

    bool Initialize(void* device);
    bool Terminate();
    bool Draw();

    // A live bar, or null (with the error set) for a handle that is none.
    TweakBarPanel* Live(const TwBar* bar, const char* function);
    TweakBarPanel* FindByName(const std::string& name);
    TwBar* NewBar(const char* name);
    bool DeleteBar(TweakBarPanel& panel);
    int LiveCount() const;
    TweakBarPanel* LiveAt(int index);

    bool AddEntry(TwBar* bar, std::unique_ptr<TweakBarEntry> entry, const char* definition,
                  const char* function);
    bool Define(const char* definition);
    bool ApplyParameter(TweakBarPanel& panel, const std::string& entryName, const std::string& parameter,
                        const std::string& value);

    int MouseButton(TwMouseAction action, TwMouseButtonID button);
    int MouseMotion(int x, int y);
    int KeyPressed(int key, int modifiers);

    bool initialized = false;
    // Inside TwDraw, where button and variable callbacks run: removals wait for its end.
    bool drawing = false;
    std::string lastError;
    TwCopyStdStringToClient copyString = nullptr;
    TweakBarTypes types;
    int windowWidth = 0;
    int windowHeight = 0;

private:
    // A button change (with the pointer where it happened) or a key, in the order they came.
    struct InputEvent
    {
        bool mouse;
        int button;
        bool down;
        float x;
        float y;
        int key;
        int modifiers;
    };

    void Queue(const InputEvent& event);
    void ApplyInput();
    void ReleaseKeys();
    void Compact();
    // Whether a window drawn in the last frame (a bar or one of its pop-ups) stands under the
    // pointer as it is now, not as it was when that frame was drawn.
    bool BarUnderPointer() const;

    std::vector<std::unique_ptr<TweakBarPanel>> bars;
    ImGuiContext* imgui = nullptr;
    std::unique_ptr<TweakBarRenderer> renderer;
    // When the bars were last drawn, in seconds of the process's clock.
    double lastFrame = 0.0;
    std::deque<InputEvent> events;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    // A press a bar took keeps its release; one it let through lets the release through too.
    bool pressTaken[3] = {false, false, false};
    std::vector<int> keysDown;
};

} // namespace Platform
