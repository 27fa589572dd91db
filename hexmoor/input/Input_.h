#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/input/AnalogAction.h"
#include "hexmoor/input/DigitalAction.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Hx
{

class IInputFilter;
class InputRecorder;
class InputRecording;
struct InputFrame;

// Keyboard, mouse, four pads and the 3D mouse in one table of input codes, the named
// actions bound to them, and the filters that see each frame's events first. One instance;
// every operation is static and acts on it. Codes and pad indices from scripts or data are
// checked: out of range they answer false or 0 and change nothing.
class Input_ : public ISystem
{
public:
    static constexpr int PadCount = 4;

    struct Pad
    {
        bool connected = false;
        float lx = 0, ly = 0, rx = 0, ry = 0, lt = 0, rt = 0;
        float rumbleFine = 0;
        float rumbleCoarse = 0;
        bool rumblePaused = false;
        bool rumbleActive = false;
    };

    Input_();
    ~Input_() override;

    static Input_* GetInstance() { return instance; }

    const char* VName() override { return "Input"; }
    void VReadConfig(ConfigFile& config) override;
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    static bool GetDevKeysEnabled();
    static void SetDevKeysEnabled(bool enabled);

    static bool GetKeyState(int code);
    static bool GetKeyStateTriggered(int code);
    static bool GetKeyStateReleased(int code);
    static int GetFirstPressedKey();
    static int GetFirstTriggeredKey();
    static int GetFirstReleasedKey();
    static const char* GetKeyName(int code);
    static void WipeKeystateBuffers();

    static int GetMouseDeltaX();
    static int GetMouseDeltaY();
    // The mouse pointer in the client area's pixels (y down), as the window's events or a replay
    // put it; the origin until either has.
    static Vec2 GetPointerPosition();
    // The game moves the pointer (the window warps its cursor there): a replay's pointer too, until
    // its recording moves it again.
    static void SetPointerPosition(const Vec2& point);
    // The live 3D mouse axes: the references stay valid and always show the current values.
    static const Vec3& Get3DMouseRot();
    static const Vec3& Get3DMouseTrans();
    static float GetXPadAxisLX(int pad = 0);
    static float GetXPadAxisLY(int pad = 0);
    static float GetXPadAxisRX(int pad = 0);
    static float GetXPadAxisRY(int pad = 0);
    static float GetXPadAxisLTrig(int pad = 0);
    static float GetXPadAxisRTrig(int pad = 0);
    static void SetXPadRumbleFine(float value, int pad = 0);
    static void SetXPadRumbleCoarse(float value, int pad = 0);
    static void PauseRumble(bool paused, int pad = 0);
    static void ClearRumble();
    static bool GetRumbleEnabled();
    static void SetRumbleEnabled(bool enabled);
    static const Pad* GetPad(int pad);

    static void BindDigital(const std::string& name, int code);
    static void ClearDigital(const std::string& name);
    static void ClearDigitalKey(int code);
    static bool GetDigital(const std::string& name);
    static bool GetDigitalTriggered(const std::string& name);
    static bool GetDigitalReleased(const std::string& name);
    static void BindAnalog(const std::string& name, int negativeCode = 0, int positiveCode = 0,
                           float scale = 1.0f);
    static void ClearAnalog(const std::string& name);
    static void ClearAnalogKey(int code);
    static float GetAnalog(const std::string& name);
    // The live analog value a code stands for (pad axes and triggers, 3D mouse), or null.
    static const float* GetAnalogSource(int code);

    static void AddInputFilter(IInputFilter* filter);

    // Raw input as the window's event pump delivers it.
    static void HandleKey(int virtualKey, bool down);
    static void HandleMouseButton(int code, bool down);
    // Wheel notches: positive y away from the user, positive x to the right.
    static void HandleMouseWheel(int x, int y);
    static void HandleMouseMotion(int dx, int dy);
    // Where the pointer stands in the client area, from the window's mouse-move events.
    static void HandlePointer(int x, int y);
    // One HID report of the 3D mouse (vendor 0x046D): report id, then the report's bytes.
    static void Handle3DMouseReport(const uint8_t* report, size_t size);
    static void SetTypedCharacter(char character);
    static char GetLastTypedCharacter();
    static void DetectXPads();

    // Developer log (`--log-input`): every code that changes, with its display name.
    static void SetLogChanges(bool enabled);

    // Deterministic runs. A replay stands in for every device from the next update on: update n
    // after this call takes frame n of the recording (the codes held, the pads and their axes,
    // the pointer, whose move from the frame before is the mouse motion) and device events are
    // ignored; the pointer starts at the origin. Its presses and releases pass the input filters
    // as live ones do. Null returns to the devices. Not owned.
    static void SetReplay(const InputRecording* recording);
    // Each update's input also goes to the recorder (null: none). Not owned.
    static void SetRecorder(InputRecorder* recorder);

    // Pad stick dead zone: raw -32768..32767 to about -1..1.
    static float StickValue(int16_t raw);

private:
    static float PadAxis(int pad, float Pad::*axis);
    void UpdatePads();
    void ApplyReplayFrame();
    InputFrame CaptureFrame() const;
    void UpdateActions();
    void LogChanges() const;

    static Input_* instance;

    unsigned char current[INPUT_KEY_BUFFER_SIZE] = {};
    unsigned char previous[INPUT_KEY_BUFFER_SIZE] = {};
    unsigned char pressed[INPUT_KEY_BUFFER_SIZE] = {};
    unsigned char releaseMask[INPUT_KEY_BUFFER_SIZE] = {};
    Pad pads[PadCount];
    Vec3 rotation3D;
    Vec3 translation3D;
    uint32_t buttons3D = 0;
    int deltaX = 0;
    int deltaY = 0;
    int lastDeltaX = 0;
    int lastDeltaY = 0;
    bool devKeys = false;
    bool rumbleEnabled = true;
    bool logChanges = false;
    char typedCharacter = 0;
    char lastTypedCharacter = 0;
    std::map<std::string, DigitalAction> digitalActions;
    std::map<std::string, AnalogAction> analogActions;
    std::vector<IInputFilter*> filters;
    const InputRecording* replay = nullptr;
    int replayFrame = 0;
    // The codes as the devices or the replay hold them, before any filter: a replay's presses
    // and releases follow from them, and the recorder keeps them.
    unsigned char rawHeld[INPUT_KEY_BUFFER_SIZE] = {};
    // The pointer the game sees, and where the replay's lines last put it: the game may move the
    // former, and only a line that moves the latter moves the pointer again.
    bool pointerSet = false;
    int pointerX = 0;
    int pointerY = 0;
    bool replayLineSet = false;
    int replayLineX = 0;
    int replayLineY = 0;
    InputRecorder* recorder = nullptr;
};

} // namespace Hx
