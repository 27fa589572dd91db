#pragma once
#include "hexmoor/levels/Level.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

// A developer level for the three animated test objects "kip", "crow" and "salamander" in a
// fixed scene, seen through a panning camera while the game stays in developer pause. The
// right mouse button picks the object nearest the cursor's ray, skipping the one picked last,
// so repeated clicks cycle through the objects near the cursor; Tab opens a tweak bar on it.
class KelvarLevel : public Hx::Level
{
public:
    void VLoad() override;
    void VUnload() override;
    int VTransitionIn(float dt) override;
    void VOnUpdate(float dt) override;

    void AddTestObject(const char* blueprintName);
    void PickObjectUnderCursor();
    // Tab: closes every tweak bar and opens one on the selected object, when it lives.
    void OpenTweakBar();
    // The object nearest the ray from `from` along the unit `direction` by its sideways miss
    // per unit of depth, leaving out `skipped` and objects behind; -1 when none.
    static int NearestToRay(const std::vector<Hx::GameObjectHandle>& objects, int skipped,
                            const Hx::Vec3& from, const Hx::Vec3& direction);

    const std::vector<Hx::GameObjectHandle>& GetTestObjects() const { return testObjects; }
    int GetSelected() const { return selected; }

private:
    std::vector<Hx::GameObjectHandle> testObjects;
    int selected = -1;
    Hx::GameObjectHandle camera;
};
