#include "gameplay/props/ChildObjectLogic.h"
#include "gameplay/props/FadeOutLogic.h"
#include "gameplay/props/SingleName.h"
#include "gameplay/props/TimedDeathLogic.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "tests/gameplay/hazards/EffectsFixture.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The objects of tests/data/objects/lifetime_helpers.xml beside the game's.
class ObjectLifetime : public EffectsFixture
{
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        factory->AddBlueprint(TARVIC_TEST_DATA "/objects/lifetime_helpers.xml");
    }

    static void ExpectColour(Hx::GameObject* object, const Hx::Vec4& expected, float tolerance)
    {
        const Hx::Vec4 colour = RenderMesh::UnpackColor(Get<RenderMesh>(object)->color1);
        EXPECT_NEAR(colour.x, expected.x, tolerance);
        EXPECT_NEAR(colour.y, expected.y, tolerance);
        EXPECT_NEAR(colour.z, expected.z, tolerance);
        EXPECT_NEAR(colour.w, expected.w, 0.1f + tolerance);
    }
};

// "Minimum Time" 3 and "Maximum Time" 1 in that order: every lifetime lies in [1, 3), and they
// differ. An object lives until its age passes its lifetime.
TEST_F(ObjectLifetime, ATimedDeathDrawsItsLifetimeBetweenTheBoundsInEitherOrder)
{
    std::set<float> lifetimes;
    for (int i = 0; i < 20; ++i)
    {
        auto* death = Get<TimedDeathLogic>(Make("ShortLived"));
        ASSERT_NE(death, nullptr);
        EXPECT_GE(death->lifetime, 1.0f);
        EXPECT_LT(death->lifetime, 3.0f);
        lifetimes.insert(death->lifetime);
    }
    EXPECT_GT(lifetimes.size(), 10u);
    for (Hx::GameObject* object : Live("ShortLived"))
        object->Destroy();

    auto* death = Get<TimedDeathLogic>(Make("ShortLived"));
    ASSERT_NE(death, nullptr);
    const float lifetime = death->lifetime;
    death->VUpdate(lifetime - 0.01f);
    EXPECT_EQ(Live("ShortLived").size(), 1u);
    death->VUpdate(0.02f);
    EXPECT_TRUE(Live("ShortLived").empty());
}

// Equal bounds leave no range (the remainder by 0 is no number and such an object would never
// die): the object lives exactly that long, and the data is reported once for all of them.
TEST_F(ObjectLifetime, EqualTimedDeathBoundsAreTheLifetimeSaidOnce)
{
    CaptureStdout();
    CaptureStderr();
    std::vector<TimedDeathLogic*> deaths;
    for (int i = 0; i < 3; ++i)
        deaths.push_back(Get<TimedDeathLogic>(Make("FixedLived")));
    const std::string printed = GetCapturedStdout() + GetCapturedStderr();
    EXPECT_LE(printed.find("leave no range"), printed.size()) << printed;
    EXPECT_EQ(printed.find("leave no range", printed.find("leave no range") + 1), std::string::npos)
        << printed;
    for (TimedDeathLogic* death : deaths)
    {
        ASSERT_NE(death, nullptr);
        EXPECT_EQ(death->lifetime, 2.0f);
        death->VUpdate(1.9f);
    }
    EXPECT_EQ(Live("FixedLived").size(), 3u);
    for (TimedDeathLogic* death : deaths)
        death->VUpdate(0.2f);
    EXPECT_TRUE(Live("FixedLived").empty());
}

// "DeathTime" 2, "FadeInTime" 0.5, from black (0) through (1, 0.5, 0, glow 4) to blue at glow
// 10: halfway in at 0.25 s, the middle colour at 0.5 s, nearly the end colour just before 2 s,
// gone after 2 s. A fade with both times 0 shows its end colour and goes: no division by 0.
TEST_F(ObjectLifetime, AFadeRunsThroughItsThreeColoursAndGoes)
{
    Hx::GameObject* object = Make("Fader");
    auto* fade = Get<FadeOutLogic>(object);
    ASSERT_NE(fade, nullptr);
    fade->VUpdate(0.25f);
    ExpectColour(object, Hx::Vec4(0.5f, 0.25f, 0.0f, 2.0f), 0.01f);
    fade->VUpdate(0.25f);
    ExpectColour(object, Hx::Vec4(1.0f, 0.5f, 0.0f, 4.0f), 0.01f);
    fade->VUpdate(1.49f);
    ExpectColour(object, Hx::Vec4(0.0f, 0.0f, 1.0f, 10.0f), 0.02f);
    EXPECT_EQ(Live("Fader").size(), 1u);
    fade->VUpdate(0.02f);
    EXPECT_TRUE(Live("Fader").empty());

    Hx::GameObject* instant = Make("InstantFader");
    auto* now = Get<FadeOutLogic>(instant);
    ASSERT_NE(now, nullptr);
    now->VUpdate(0.0f);
    ExpectColour(instant, Hx::Vec4(0, 0, 0, 0), 0.0f);
    now->VUpdate(0.1f);
    EXPECT_TRUE(Live("InstantFader").empty());
}

// "Parent" names Child, a blueprint that does not exist, Child and Plain: three children in
// that order, the two with a mesh in the parent's colour (0.2, 0.4, 0.6, glow 2); they go with
// the parent. Written as a blueprint and read back, the names are the same, and reading the
// data again replaces them rather than adding a second set.
TEST_F(ObjectLifetime, ChildObjectsAreMadeInOrderInTheParentsColourAndRoundTrip)
{
    Hx::GameObject* parent = Make("Parent");
    std::vector<std::string> made;
    for (Hx::GameObject* child : parent->GetChildren())
    {
        made.push_back(child->GetBlueprintName());
        if (child->GetBlueprintName() == "Child")
        {
            EXPECT_EQ(Get<RenderMesh>(child)->color1, Get<RenderMesh>(parent)->color1);
        }
    }
    EXPECT_EQ(made, (std::vector<std::string>{"Child", "Child", "Plain"}));

    auto* children = Get<ChildObjectLogic>(parent);
    const std::vector<std::string> names = {"Child", "NoSuchBlueprint", "Child", "Plain"};
    EXPECT_EQ(children->names, names);
    Hx::GameObject::SerializeIn(factory->GetBlueprint("Parent"), parent, true);
    EXPECT_EQ(children->names, names);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tarvic-children-" + std::to_string(::getpid()) + ".xml");
    Hx::HexialDataMap saved;
    saved.getRoot()->setTypeName("GameObjectBlueprints");
    Hx::GameObject::SerializeOut(saved.getRoot()->prependChild(Hx::HexialNull), parent);
    saved.getRoot()->getFirstChild()->setName("SavedParent");
    ASSERT_GT(Hx::HexialDataMap::saveToFile(file.string().c_str(), &saved), 0);
    factory->AddBlueprint(file.string().c_str());
    std::filesystem::remove(file);
    Hx::GameObject* copy = factory->CreateObject("SavedParent");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Get<ChildObjectLogic>(copy)->names, names);
    EXPECT_TRUE(Get<ChildObjectLogic>(copy)->copyColor);

    parent->Destroy();
    factory->VUpdate(0.0f);
    EXPECT_TRUE(Live("Child").empty());
    EXPECT_TRUE(Live("Plain").empty());
}

// Two objects named "X" one after the other: the first goes when the second is initialised,
// and the name finds the second; a reload leaves both as they are.
TEST_F(ObjectLifetime, TheNewestSingleNameWins)
{
    Hx::GameObject* first = Make("Unique");
    ASSERT_EQ(factory->GetGameObject("X"), first);
    const Hx::GameObjectHandle firstHandle = first->GetHandle();
    Hx::GameObject* second = Make("Unique");
    EXPECT_EQ(factory->GetGameObject("X"), second);
    factory->VUpdate(0.0f);
    EXPECT_EQ(firstHandle.getNonConst(), nullptr);
    Get<SingleName>(second)->VInitialize(1);
    EXPECT_EQ(factory->GetGameObject("X"), second);
    EXPECT_EQ(Live("Unique").size(), 1u);
}

} // namespace
