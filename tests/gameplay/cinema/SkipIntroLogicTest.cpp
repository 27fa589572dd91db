#include "gameplay/cinema/SkipIntroLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

constexpr float Frame = 1.0f / 64.0f;

// The hint on its Text, on a 1280 x 720 screen, with the input system fed key by key.
class SkipIntroLogicTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core = Hx::Core::Create();
        graphics.backBufferSize[0] = 1280.0f;
        graphics.backBufferSize[1] = 720.0f;
        factory.RegisterComponent("Text", Text::ComponentId, new Hx::ComponentCreator<Text>);
        factory.RegisterComponent("SkipIntroLogic", Vo::SkipIntroLogic::ComponentId,
                                  new Hx::ComponentCreator<Vo::SkipIntroLogic>);
        Hx::GameObject* object = factory.CreateGameObject();
        text = object->AddComponent<Text>();
        hint = object->AddComponent<Vo::SkipIntroLogic>();
        object->Initialize(0);
    }
    void TearDown() override
    {
        factory.DestroyAllGameObjects();
        Hx::Core::Destroy();
    }

    // One frame of the recording: the input takes its codes, then the hint updates.
    void Step()
    {
        input.VUpdate(Frame);
        hint->VUpdate(Frame);
    }

    Debug::GlobalLogger logger;
    Hx::Core* core = nullptr;
    Hx::Factory_ factory;
    Vo::GraphicsManager_ graphics;
    Hx::Input_ input;
    Text* text = nullptr;
    Vo::SkipIntroLogic* hint = nullptr;
};

// W goes down on frame 3 and is held: the hint is fully shown for 0.25 s (frames 3 to 19, the
// last at exactly the fade's start), fades linearly over 1 s and is gone on frame 83; holding W
// does not keep it. A button of the second pad shows nothing; one of the first pad gives the
// pad's wording, a mouse button the keyboard's.
TEST_F(SkipIntroLogicTest, AKeyShowsTheHintWhichHoldsThenFadesWordedForItsDevice)
{
    Hx::InputRecording keys;
    std::string error;
    ASSERT_TRUE(
        keys.Parse("3 key_W\n90 key_W xpad2_A\n100 key_W xpad1_A\n150 mouse_BUTTON1\n", "keys", error))
        << error;
    Hx::Input_::SetReplay(&keys);
    for (int frame = 1; frame <= 2; ++frame)
        Step();
    EXPECT_EQ(text->drawMode, 0);
    for (int frame = 3; frame <= 19; ++frame)
    {
        Step();
        EXPECT_EQ(text->drawMode, Text::DrawHud) << frame;
        EXPECT_FLOAT_EQ(text->color.w, 1.0f) << frame;
    }
    EXPECT_EQ(text->text, "Hold 'Y'| to Skip");
    for (int frame = 20; frame <= 82; ++frame)
    {
        Step();
        EXPECT_EQ(text->drawMode, Text::DrawHud) << frame;
        EXPECT_NEAR(text->color.w, 1.0f - (frame - 19) / 64.0f, 1e-5f) << frame;
    }
    Step();
    EXPECT_EQ(text->drawMode, 0);
    for (int frame = 84; frame <= 99; ++frame)
        Step();
    EXPECT_EQ(text->drawMode, 0);
    Step();
    EXPECT_EQ(text->drawMode, Text::DrawHud);
    EXPECT_EQ(text->text, "Hold %Y| to Skip");
    for (int frame = 101; frame <= 150; ++frame)
        Step();
    EXPECT_EQ(text->text, "Hold 'Y'| to Skip");
    EXPECT_FLOAT_EQ(text->color.w, 1.0f);
    // Placed at the right edge, a tenth down the screen.
    const Hx::Vec3 at = text->GetOwner()->GetTransform().GetLocalPos();
    EXPECT_FLOAT_EQ(at.x, 0.97f * 1280.0f);
    EXPECT_FLOAT_EQ(at.y, 72.0f);
    EXPECT_TRUE(text->rightAligned);
    Hx::Input_::SetReplay(nullptr);
}

} // namespace
