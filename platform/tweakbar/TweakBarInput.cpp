/*
 * Hands input events to the tweak bars through a replaceable object: the default one casts plain
 * integers to the library's enums, calls its Tw functions and turns their answers into bool, until
 * Install puts another in its place.
 */
#include "platform/tweakbar/TweakBarInput.h"

#include "platform/tweakbar/TweakBarLibrary.h"

namespace Platform
{
namespace
{

class LibraryInput : public TweakBarInput
{
public:
    bool MouseButton(int action, int button) override
    {
        return TwMouseButton(static_cast<TwMouseAction>(action), static_cast<TwMouseButtonID>(button)) != 0;
    }

    bool MouseMotion(int x, int y) override { return TwMouseMotion(x, y) != 0; }

    bool KeyPressed(int key, int modifiers) override { return TwKeyPressed(key, modifiers) != 0; }
};

LibraryInput libraryInput;
TweakBarInput* installed = nullptr;

} // namespace

TweakBarInput& TweakBarInput::Current()
{
    return installed ? *installed : libraryInput;
}

void TweakBarInput::Install(TweakBarInput* input)
{
    installed = input;
}

} // namespace Platform
