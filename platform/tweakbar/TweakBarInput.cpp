#include "platform/tweakbar/TweakBarInput.h"

#include <imgui.h>

namespace Platform
{
namespace
{

// The bars are drawn with Dear ImGui; without its context there are no bars to take events.
class ImGuiTweakBarInput : public TweakBarInput
{
public:
    bool MouseButton(int action, int button) override
    {
        if (!ImGui::GetCurrentContext() || button < 1 || button > 3)
            return false;
        static const int imguiButton[4] = {0, 0, 2, 1};
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDown[imguiButton[button]] = action == 1;
        return io.WantCaptureMouse;
    }

    bool MouseMotion(int x, int y) override
    {
        if (!ImGui::GetCurrentContext())
            return false;
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
        return io.WantCaptureMouse;
    }

    bool KeyPressed(int key, int) override
    {
        if (!ImGui::GetCurrentContext())
            return false;
        ImGuiIO& io = ImGui::GetIO();
        if (key >= 32 && key < 127)
            io.AddInputCharacter(static_cast<unsigned int>(key));
        return io.WantCaptureKeyboard;
    }
};

ImGuiTweakBarInput imguiInput;
TweakBarInput* installed = nullptr;

} // namespace

TweakBarInput& TweakBarInput::Current()
{
    return installed ? *installed : imguiInput;
}

void TweakBarInput::Install(TweakBarInput* input)
{
    installed = input;
}

} // namespace Platform
