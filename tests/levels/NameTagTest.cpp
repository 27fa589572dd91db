#include "game/RegisterComponentTypes.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/PlayerName.h"
#include "levels/ReplayManager_.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Tagged cars (tests/data/objects/name_tags.xml) with the game's "GhostPlayerName" label, seen
// by a camera whose view moves everything 1 along x and whose projection keeps x and y and
// puts the depth z into w, on an 800 x 600 back buffer.
class NameTags : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterComponentTypes(factory);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.AddBlueprint("Objects/tags.xml");
        factory.AddBlueprint(TARVIC_TEST_DATA "/objects/name_tags.xml");
        graphics.backBufferSize[0] = 800.0f;
        graphics.backBufferSize[1] = 600.0f;
        Hx::GameObject* eye = factory.CreateGameObject();
        eye->AddComponent(Hx::CID_Camera);
        eye->Initialize(0);
        auto* camera = static_cast<Camera*>(eye->GetComponent(Camera::ComponentId));
        camera->view = Hx::Mtx44::Translate(1.0f, 0.0f, 0.0f);
        camera->projection = Hx::Mtx44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);
        graphics.cameraObject = eye->GetHandle();
    }
    void TearDown() override { factory.VShutdown(); }

    Vo::PlayerName* MakeTaggedCar(const Hx::Vec3& position)
    {
        Hx::GameObject* car = factory.CreateObject("TaggedCar");
        EXPECT_NE(car, nullptr);
        if (!car)
            return nullptr;
        car->GetTransform().SetPos(position);
        car->Initialize(0);
        return static_cast<Vo::PlayerName*>(car->GetComponent(Vo::PlayerName::ComponentId));
    }

    static Text* Label(const Vo::PlayerName& tag)
    {
        Hx::GameObject* label = tag.GetLabelObject();
        return label ? static_cast<Text*>(label->GetComponent(Text::ComponentId)) : nullptr;
    }
    static Hx::Vec3 LabelPosition(const Vo::PlayerName& tag)
    {
        return tag.GetLabelObject()->GetTransform().GetLocalPos();
    }
    static uint32_t MeshColor(const Vo::PlayerName& tag)
    {
        return static_cast<RenderMesh*>(tag.GetOwner()->GetComponent(RenderMesh::ComponentId))->color1;
    }

    // Each pass once, as a running frame of the replay system does after its fade.
    void Passes(float dt)
    {
        replays.ProjectNameTags();
        replays.LayoutNameTags(dt);
        replays.ShadeGhostsByOverlap();
    }

    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Vo::GraphicsManager_ graphics;
    Vo::ReplayManager_ replays;
    Hx::Factory_ factory;
};

// A tag's car joins the replay system's list with a "GhostPlayerName" label, takes its tuning
// and its mesh colour from the blueprint, and takes the label with it when it goes.
TEST_F(NameTags, ATagMakesItsLabelAndTakesItAway)
{
    Vo::PlayerName* tag = MakeTaggedCar(Hx::Vec3());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(replays.GetNameTags().Count(), 1);
    ASSERT_NE(Label(*tag), nullptr);
    EXPECT_EQ(tag->GetLabelObject()->GetBlueprintName(), "GhostPlayerName");
    EXPECT_EQ(Label(*tag)->font, "nametag.fnt");
    EXPECT_FLOAT_EQ(tag->maxDistance, 100.0f);
    EXPECT_FLOAT_EQ(tag->minScale, 30.0f);
    EXPECT_NEAR(tag->baseColor[0], 0.8f, 1e-6f);
    EXPECT_NEAR(tag->baseColor[1], 0.4f, 1e-6f);
    EXPECT_NEAR(tag->baseColor[2], 0.2f, 1e-6f);
    EXPECT_NEAR(tag->baseColor[3], 0.5f, 1e-6f);

    const Hx::GameObjectHandle label = tag->GetLabelObject()->GetHandle();
    tag->GetOwner()->Destroy();
    // The car goes at the end of this frame, its label at the end of the next at the latest.
    factory.VUpdate(0.0f);
    factory.VUpdate(0.0f);
    EXPECT_EQ(replays.GetNameTags().Count(), 0);
    EXPECT_EQ(label.getNonConst(), nullptr);
}

// Opacity, size and place by depth (clip w), before the fade: g = (w - 10) / 40; between
// the near and far distances the opacity runs from 0.8 to 0.4, nearer it falls to 0 at the
// min distance 2, farther to 0 at the max distance 100; the size is (1000 (1 - g) + 2000 g)
// / w kept in [30, 80]. The car at (2, 3, w) is seen at clip (3, 3, w); its label stands at
// 400 + 400 * 3 / w, 300 + 300 * 4 / w, then moves by (-0.12, +0.06) times its size.
TEST_F(NameTags, LabelsFadeAndSizeByDepthAndStandOverTheirCar)
{
    struct Case
    {
        float w, opacity, scale;
    };
    const Case cases[] = {
        {30.0f, 0.6f, 50.0f},   // g 0.5
        {6.0f, 0.4f, 80.0f},    // nearer: (6 - 2) / 8 x 0.8; 150 kept at 80
        {2.0f, 0.0f, 80.0f},    // at the min distance
        {75.0f, 0.2f, 35.0f},   // farther: (75 - 100) / (50 - 100) x 0.4; 2625 / 75
        {150.0f, 0.0f, 30.0f},  // beyond the max distance; 4500 / 150
        {1000.0f, 0.0f, 30.0f}, // 25.75 kept at 30
    };
    Vo::PlayerName* tag = MakeTaggedCar(Hx::Vec3());
    ASSERT_NE(tag, nullptr);
    replays.SetNameTagFadeRising(true);
    replays.AdvanceNameTagFade(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.w);
        tag->GetOwner()->GetTransform().SetPos(Hx::Vec3(2.0f, 3.0f, c.w));
        Passes(0.016f);
        EXPECT_FLOAT_EQ(tag->clipX, 3.0f);
        EXPECT_FLOAT_EQ(tag->clipW, c.w);
        const Text* text = Label(*tag);
        EXPECT_EQ(text->drawMode, Text::DrawHud);
        EXPECT_NEAR(text->color.w, c.opacity, 1e-5f);
        EXPECT_NEAR(text->scale.x, c.scale, 1e-3f);
        EXPECT_EQ(text->scale.y, text->scale.x);
        if (c.opacity >= 0.1f)
        {
            EXPECT_NEAR(LabelPosition(*tag).x, 400.0f + 1200.0f / c.w - 0.12f * c.scale, 1e-3f);
            EXPECT_NEAR(LabelPosition(*tag).y, 300.0f + 1200.0f / c.w + 0.06f * c.scale, 1e-3f);
            EXPECT_EQ(LabelPosition(*tag).z, 1.0f);
        }
        else
        {
            // Too faint to settle: it keeps the projected place and depth.
            EXPECT_NEAR(LabelPosition(*tag).x, 400.0f + 1200.0f / c.w, 1e-3f);
            EXPECT_EQ(LabelPosition(*tag).z, c.w);
        }
    }
}

// The replay system's fade: rising from 0 at the race start, by dt a second, to full; falling
// at the finish to 0, where every label is invisible. A paused frame hides the labels; the
// next running frame draws them again.
TEST_F(NameTags, LabelsFadeInAtTheStartAndOutAtTheFinish)
{
    Vo::PlayerName* tag = MakeTaggedCar(Hx::Vec3(2.0f, 3.0f, 30.0f));
    ASSERT_NE(tag, nullptr);
    const struct
    {
        bool rising;
        float dt, opacity;
    } frames[] = {{false, 0.05f, 0.0f}, {true, 0.05f, 0.03f},  {true, 0.1f, 0.09f},  {true, 0.5f, 0.39f},
                  {true, 0.5f, 0.6f},   {false, 0.05f, 0.57f}, {false, 0.6f, 0.21f}, {false, 0.5f, 0.0f}};
    for (const auto& frame : frames)
    {
        SCOPED_TRACE(frame.dt);
        replays.SetNameTagFadeRising(frame.rising);
        replays.VUpdate(frame.dt);
        EXPECT_NEAR(Label(*tag)->color.w, frame.opacity, 1e-5f);
    }
    replays.SetNameTagFadeRising(true);
    replays.VUpdate(1.0f);
    replays.VUpdate(0.0f);
    EXPECT_EQ(Label(*tag)->drawMode, 0);
    replays.VUpdate(0.016f);
    EXPECT_EQ(Label(*tag)->drawMode, Text::DrawHud);
    EXPECT_NEAR(Label(*tag)->color.w, 0.6f, 1e-5f);
}

// The mesh colour: full beyond 7 units of depth, dark below 1, (w - 1) / 6 between; cars
// stacked on the screen share their brightness; beyond 100 a car overlaps nothing. The
// fourth byte stays.
TEST_F(NameTags, CarsShadeByDistanceAndShareTheirBrightnessWhenStacked)
{
    Vo::PlayerName* tag = MakeTaggedCar(Hx::Vec3());
    ASSERT_NE(tag, nullptr);
    const struct
    {
        float w;
        uint32_t red, green, blue;
    } alone[] = {{30.0f, 204, 102, 51}, {4.0f, 102, 51, 25}, {0.5f, 0, 0, 0}, {150.0f, 204, 102, 51}};
    for (const auto& c : alone)
    {
        SCOPED_TRACE(c.w);
        tag->GetOwner()->GetTransform().SetPos(Hx::Vec3(2.0f, 3.0f, c.w));
        Passes(0.016f);
        EXPECT_EQ(MeshColor(*tag), 5u << 24 | c.red << 16 | c.green << 8 | c.blue);
        EXPECT_EQ(tag->overlapSum, 1.0f);
    }

    // Two cars on one spot at depth 10: each overlap is 1, so each shows half its colour.
    Vo::PlayerName* other = MakeTaggedCar(Hx::Vec3(2.0f, 3.0f, 10.0f));
    ASSERT_NE(other, nullptr);
    tag->GetOwner()->GetTransform().SetPos(Hx::Vec3(2.0f, 3.0f, 10.0f));
    Passes(0.016f);
    for (const Vo::PlayerName* car : {tag, other})
        EXPECT_EQ(MeshColor(*car), 5u << 24 | 102u << 16 | 51u << 8 | 25u);
    // Beyond depth 100 the far car overlaps nothing, and the near one is whole again.
    other->GetOwner()->GetTransform().SetPos(Hx::Vec3(2.0f, 3.0f, 150.0f));
    Passes(0.016f);
    for (const Vo::PlayerName* car : {tag, other})
        EXPECT_EQ(MeshColor(*car), 5u << 24 | 204u << 16 | 102u << 8 | 51u);
}

// Two labels on one spot at depth 30 (size 50) move apart sideways, the later one to the right:
// each by at most the sum of the sizes x dt (100 x 0.05 = 5) a frame and no further than half
// of what they still overlap, until they stand side by side with a gap, (0.12 + 0.01) x 100 =
// 13 apart, at one height.
TEST_F(NameTags, OverlappingLabelsMoveApartSideways)
{
    Vo::PlayerName* first = MakeTaggedCar(Hx::Vec3(2.0f, 3.0f, 30.0f));
    Vo::PlayerName* second = MakeTaggedCar(Hx::Vec3(2.0f, 3.0f, 30.0f));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Passes(0.05f);
    EXPECT_FLOAT_EQ(second->shift, 5.0f);
    EXPECT_FLOAT_EQ(first->shift, -5.0f);
    EXPECT_FLOAT_EQ(second->holdTimer, 0.05f);
    EXPECT_NEAR(LabelPosition(*second).x - LabelPosition(*first).x, 10.0f, 1e-4f);
    Passes(0.05f);
    EXPECT_NEAR(LabelPosition(*second).x - LabelPosition(*first).x, 13.0f, 1e-4f);
    EXPECT_EQ(LabelPosition(*second).y, LabelPosition(*first).y);

    // The cars part on the screen: the hold runs out and the labels ease back at
    // max(3.5 x the min size 30, size 50) x 0.2 = 21 a second, or four times as far a second as
    // they stand out when that is more; within half a second they stand over their cars.
    second->GetOwner()->GetTransform().SetPos(Hx::Vec3(20.0f, 3.0f, 30.0f));
    for (int frame = 0; frame < 30; ++frame)
        Passes(1.0f / 60.0f);
    EXPECT_EQ(first->shift, 0.0f);
    EXPECT_EQ(second->shift, 0.0f);
}

// Ten tagged cars stacked on one spot: within a second their labels stand in one row at the
// height of a lone label, none overlapping the next (each 2 x 0.12 x 50 = 12 wide), the row
// centred on the cars.
TEST_F(NameTags, ACrowdOfCarsShowsItsLabelsInARowNotATower)
{
    std::vector<Vo::PlayerName*> crowd;
    for (int car = 0; car < 10; ++car)
        crowd.push_back(MakeTaggedCar(Hx::Vec3(2.0f, 3.0f, 30.0f)));
    ASSERT_EQ(std::count(crowd.begin(), crowd.end(), nullptr), 0);
    for (int frame = 0; frame < 60; ++frame)
        Passes(1.0f / 60.0f);
    std::vector<float> xs;
    for (const Vo::PlayerName* tag : crowd)
    {
        EXPECT_NEAR(LabelPosition(*tag).y, 300.0f + 1200.0f / 30.0f + 0.06f * 50.0f, 1e-3f);
        xs.push_back(LabelPosition(*tag).x);
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_GE(xs[i] - xs[i - 1], 12.0f) << i;
    const float middle = 400.0f + 1200.0f / 30.0f - 0.12f * 50.0f;
    EXPECT_NEAR((xs.front() + xs.back()) * 0.5f, middle, 1.0f);
}

} // namespace
