#include "tests/frontend/FeedbackWorld.h"

#include "frontend/LevelStartTextLogic.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"

#include <vector>

namespace
{

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class AchievementDisplayTest : public FeedbackWorld
{
protected:
    static Text& TextOf(Vo::AchievementDisplayComponent& display)
    {
        return *static_cast<Text*>(display.GetOwner()->GetComponent(Text::ComponentId));
    }
    static RenderMesh& MeshOf(Vo::AchievementDisplayComponent& display)
    {
        return *static_cast<RenderMesh*>(display.GetOwner()->GetComponent(RenderMesh::ComponentId));
    }
};

// Two achievements of one frame pop up one after the other, 3.3 seconds each, each with the
// pop-up sound; after a quit and a new start both are in the save data.
TEST_F(AchievementDisplayTest, TwoAwardsOfOneFrameFollowEachOtherAndAreSaved)
{
    StartSound();
    ASSERT_NE(sound().GetManager(), nullptr);
    tracking->AwardAchievement(23);
    tracking->AwardAchievement(20);
    Vo::AchievementDisplayComponent* display = Vo::AchievementDisplayComponent::Get();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetOwner()->GetName(), "achievement_display");

    struct Shown
    {
        std::string text;
        float from = -1.0f;
        float to = -1.0f;
        size_t voices = 0;
    };
    std::vector<Shown> shown;
    const float dt = 1.0f / 64.0f;
    bool was = false;
    for (int frame = 1; frame <= 10 * 64; ++frame)
    {
        display->VUpdate(dt);
        const float now = static_cast<float>(frame) * dt;
        if (display->showing && !was)
            shown.push_back({TextOf(*display).text, now, -1.0f, Voices()});
        if (!display->showing && was)
            shown.back().to = now;
        if (display->showing)
        {
            EXPECT_TRUE(MeshOf(*display).visible);
            EXPECT_EQ(TextOf(*display).drawMode, 2);
        }
        was = display->showing;
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Hat Trick");
    EXPECT_EQ(shown[1].text, "Do A Barrel Roll!");
    for (const Shown& s : shown)
    {
        EXPECT_GE(s.to - s.from, 3.3f) << s.text;
        EXPECT_LE(s.to - s.from, 3.3f + 2 * dt) << s.text;
    }
    EXPECT_LE(shown[1].from - shown[0].to, 2 * dt);
    EXPECT_EQ(shown[0].voices, 1u);
    EXPECT_EQ(shown[1].voices, 2u);
    EXPECT_FALSE(MeshOf(*display).visible);
    EXPECT_EQ(TextOf(*display).drawMode, 0);

    ASSERT_TRUE(player->Save());
    tracking.reset();
    player.reset();
    Vo::PlayerData restarted;
    restarted.LoadAtStartup();
    EXPECT_TRUE(restarted.IsAchievementDone(23));
    EXPECT_TRUE(restarted.IsAchievementDone(20));
    EXPECT_EQ(restarted.CountCompletedAchievements(), 2);
}

// The banner sits at the top middle, moved by the last offset an open page pushed; popping
// restores the default place and popping an empty stack does nothing and says nothing. A
// negative duration keeps the banner up.
TEST_F(AchievementDisplayTest, OffsetsMoveTheBanner)
{
    Vo::AchievementDisplayComponent* display = Vo::AchievementDisplayComponent::Get();
    ASSERT_NE(display, nullptr);
    display->displayDuration = -1.0f;
    display->Enqueue({Vo::AchievementDisplayComponent::LevelKind, "Next Level"});
    display->VUpdate(0.0f);
    ASSERT_TRUE(display->showing);
    Hx::Transform& place = display->GetOwner()->GetTransform();
    // 1280 x 720: the banner is 0.08 H high and four times as wide, at (W / 2, 0.89 H); the
    // title starts inside the picture's rim, 7/16 of the width left of the middle.
    const auto at = [&](float x, float y)
    {
        display->VUpdate(1.0f);
        EXPECT_FLOAT_EQ(place.GetPos().x, x);
        EXPECT_FLOAT_EQ(place.GetPos().y, y);
        EXPECT_FLOAT_EQ(place.GetScale().x, 230.4f);
        EXPECT_FLOAT_EQ(place.GetScale().y, 57.6f);
        EXPECT_FLOAT_EQ(TextOf(*display).offset.x, -100.8f);
    };
    at(640.0f, 640.8f);
    CaptureStdout();
    display->PushOffset(Hx::Vec3(-300.0f, -100.0f, 0.0f));
    at(340.0f, 540.8f);
    display->PopOffset();
    at(640.0f, 640.8f);
    display->PopOffset();
    EXPECT_EQ(GetCapturedStdout(), "ADC> Pushed Offset\nADC> Popped Offset\n");
    for (int i = 0; i < 10; ++i)
        display->VUpdate(1.0f);
    EXPECT_TRUE(display->showing);
    display->Hide();
    EXPECT_FALSE(MeshOf(*display).visible);
}

// A level start text with two seconds to interpolate drives its material value 0, 1 and
// towards 2 over two seconds, centred and sized by the window width, and then is gone.
TEST_F(AchievementDisplayTest, LevelStartTextAnimatesThenGoes)
{
    factory.RegisterComponent("LevelStartTextLogic", Hx::CID_LevelStartTextLogic,
                              new Hx::ComponentCreator<LevelStartTextLogic>);
    Hx::GameObject* object = factory.CreateGameObject();
    auto* mesh = object->AddComponent<RenderMesh>();
    auto* logic = object->AddComponent<LevelStartTextLogic>();
    logic->timeToInterpolate = 2.0f;
    logic->textScale = 0.5f;
    object->Initialize(0);
    EXPECT_FLOAT_EQ(logic->interpolation, 0.5f);
    const Hx::GameObjectHandle handle = object->GetHandle();
    const struct
    {
        float dt;
        float value;
    } steps[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 1.5f}, {0.25f, 1.75f}};
    for (const auto& step : steps)
    {
        logic->VUpdate(step.dt);
        EXPECT_FLOAT_EQ(mesh->float1, step.value) << logic->elapsed;
        EXPECT_FLOAT_EQ(object->GetTransform().GetPos().x, 640.0f);
        EXPECT_FLOAT_EQ(object->GetTransform().GetPos().y, 360.0f);
        EXPECT_FLOAT_EQ(object->GetTransform().GetScale().x, 256.0f);
    }
    logic->VUpdate(0.25f);
    EXPECT_FLOAT_EQ(mesh->float1, 1.75f);
    factory.VUpdate(0.0f);
    EXPECT_EQ(factory.GetGameObject(handle), nullptr);
}

} // namespace
