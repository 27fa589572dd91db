#pragma once

namespace Platform
{

// Where the tweak bars take their input, with the bar library's values: mouse actions
// 1 pressed / 0 released, buttons 1 left / 2 middle / 3 right, its key values and modifier
// bits. Each call answers whether a bar took the event. Replaceable, so that tests can
// stand in for the bars.
class TweakBarInput
{
public:
    virtual ~TweakBarInput() = default;
    virtual bool MouseButton(int action, int button) = 0;
    virtual bool MouseMotion(int x, int y) = 0;
    virtual bool KeyPressed(int key, int modifiers) = 0;

    static TweakBarInput& Current();
    // Installs a stand-in (not owned); null restores the bars.
    static void Install(TweakBarInput* input);
};

} // namespace Platform
