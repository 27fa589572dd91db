#pragma once
#include "hexmoor/levels/Level.h"

#include <cstdint>
#include <set>
#include <string>

namespace Hx
{
class GameObject;
}

namespace Vo
{

// Base of the levels that are not races (splash, story pages, main menu): the screen-effect
// resets, the pad set-up on entry, the any-key test and the lookups of the scene's named
// objects. A scene whose object is missing goes on without it and says so once per load.
class SceneLevel : public Hx::Level
{
public:
    enum class MouseRule
    {
        // A mouse button counts only with the cursor inside the picture (the splash).
        InsidePicture,
        Anywhere,
    };

    // Whether the highest code held passes the any-key test: modifiers, locks, media keys,
    // the wheel, sticks, triggers and 3D-mouse axes never do. `x` and `y` are the cursor's
    // window pixels, `width` and `height` the back buffer's size.
    static bool PassesAnyKeyTest(int code, MouseRule rule, float x, float y, float width, float height);
    // The test on the input system's highest code held now.
    static bool AnyKeyDown(MouseRule rule);

    // Tint, captured-frame blend, both adapted exposures (with the adaptation restarted) and
    // the scene brightness to 0.
    static void ResetScreenEffects();
    // Tint and captured-frame blend to 0.
    static void ResetTint();
    // Rumble as the save data says, then pad 1 held silent while the scene runs.
    static void SetUpPads();
    static void ChangeLevel(const char* name);
    static void PostSound(uint32_t event);
    // The mesh's first colour; the fourth component is the opacity.
    static void SetMeshColor(Hx::GameObject* object, float r, float g, float b, float a);

protected:
    // Call at the start of each load, so that a missing object is told again there.
    void ForgetMissing() { reported.clear(); }
    // The live object of that name, or null, reported once.
    Hx::GameObject* FindNamed(const char* name);
    // A new object of that blueprint, not initialised; null, reported once, when the
    // blueprint is missing.
    Hx::GameObject* CreateFrom(const char* blueprint);
    // A new object of that blueprint, named (when a name is given) and initialised; null,
    // reported once, when the blueprint is missing.
    Hx::GameObject* CreateNamed(const char* blueprint, const char* name);
    // As FindNamed, for an object that must have a camera: makes it the current one.
    void ActivateCamera(Hx::GameObject* object, const char* name);

private:
    void ReportMissing(const std::string& what, const char* problem);

    std::set<std::string> reported;
};

} // namespace Vo
