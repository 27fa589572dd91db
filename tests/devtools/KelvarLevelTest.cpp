#include "devtools/KelvarLevel.h"
#include "devtools/TweakBar.h"
#include "tests/devtools/BarWorld.h"
#include "tests/hexmoor/ObjectWorld.h"

#include <gtest/gtest.h>

namespace
{

class KelvarPicking : public ::testing::Test
{
protected:
    Hx::GameObjectHandle At(float x, float y, float z)
    {
        Hx::GameObject* object = world.MakeObject();
        object->Initialize(0);
        object->GetTransform().SetPos(Hx::Vec3(x, y, z));
        return object->GetHandle();
    }

    ObjectWorld world;
};

// From the origin looking along +Y: the object nearest the ray in angle wins, an object behind
// never does, and the one picked last is left out, so two clicks take two objects in turn.
TEST_F(KelvarPicking, RepeatedPicksCycleThroughTheObjectsNearTheRay)
{
    const Hx::Vec3 from(0, 0, 0);
    const Hx::Vec3 ahead(0, 1, 0);
    const std::vector<Hx::GameObjectHandle> objects = {At(0, -5, 0), At(1, 10, 0), At(0.5f, 10, 0),
                                                       At(9, 10, 0)};
    EXPECT_EQ(KelvarLevel::NearestToRay(objects, -1, from, ahead), 2);
    EXPECT_EQ(KelvarLevel::NearestToRay(objects, 2, from, ahead), 1);
    EXPECT_EQ(KelvarLevel::NearestToRay(objects, 1, from, ahead), 2);

    const std::vector<Hx::GameObjectHandle> behind = {At(0, -5, 0), At(3, -1, 2)};
    EXPECT_EQ(KelvarLevel::NearestToRay(behind, -1, from, ahead), -1);
    EXPECT_EQ(KelvarLevel::NearestToRay({}, -1, from, ahead), -1);
}

// Tab with nothing selected only closes every tweak bar.
TEST(KelvarTweakBar, TabWithoutASelectionClosesEveryBar)
{
    BarWorld world;
    Vo::TweakBar open(Hx::String("Open"));
    Vo::TweakBar other(Hx::String("Other"));
    ASSERT_EQ(TwGetBarCount(), 2);
    KelvarLevel level;
    level.OpenTweakBar();
    EXPECT_EQ(TwGetBarCount(), 0);
}

} // namespace
