#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/levels/Level.h"
#include "tests/graphics/SceneFixture.h"

namespace
{

// The debug-draw facade through whole frames: what is recorded shows once, in its colour,
// over the picture; screen text stays two seconds.
class DebugDrawingTest : public SceneFixture
{
protected:
    // The colour somewhere in the 5 x 5 pixels around where the world point lands.
    bool Seen(const Hx::Vec3& place, const Rgba& colour)
    {
        unsigned x = 0;
        unsigned y = 0;
        if (!Project(place, x, y))
            return false;
        for (unsigned dy = 0; dy < 5; ++dy)
            for (unsigned dx = 0; dx < 5; ++dx)
                if (Pixel(x + dx - 2, y + dy - 2) == colour)
                    return true;
        return false;
    }

    // The back-buffer pixel of a point of screen-text space (18 x 13.5, y up, centred).
    Rgba ScreenPixel(float x, float y)
    {
        const float column = (x / 18.0f + 0.5f) * graphics->backBufferSize[0];
        const float row = (0.5f - y / 13.5f) * graphics->backBufferSize[1];
        return Pixel(static_cast<unsigned>(column), static_cast<unsigned>(row));
    }

    // Where the inside of the A button of "ethon.fnt" lands for a debug line printed on
    // line 0, a fifth of the way across the button and halfway down.
    void ButtonPlace(float& x, float& y)
    {
        const Vo::BitmapFont* font = graphics->GetFont("ethon.fnt");
        ASSERT_NE(font, nullptr);
        const Vo::FontGlyph* button = font->Find(127);
        ASSERT_NE(button, nullptr);
        const float scale = 10.0f * 0.725f;
        x = -8.0f + scale * (button->xOffset + (button->uRight - button->uLeft) * 0.2f);
        y = 4.0f - scale * (button->yOffset + (button->vBottom - button->vTop) * 1.2f * 0.5f);
    }

    const Rgba red = {255, 0, 0, 255};
    const Rgba green = {0, 255, 0, 255};
    const Rgba blue = {0, 0, 255, 255};
    const Rgba yellow = {255, 255, 0, 255};
    const Rgba cyan = {0, 255, 255, 255};
};

TEST_F(DebugDrawingTest, ShapesShowForOneFrameAndScreenTextForTwoSeconds)
{
    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Hx::GameObject* crate = MakeMesh("cube.msh", {"crate"}, Hx::Vec3(3, 0, 2.5f));
    Frame();
    float bx = 0.0f;
    float by = 0.0f;
    ButtonPlace(bx, by);
    const Rgba textBefore = ScreenPixel(bx, by);

    auto record = [&]
    {
        DebugSetLineColor(Hx::Vec3(1, 0, 0));
        DebugDrawLine(Hx::Vec3(-3, 0, 1), Hx::Vec3(3, 0, 1));
        DebugSetLineColor(Hx::Vec3(0, 1, 0));
        DebugDrawAABB(Hx::Vec3(-4, -1, -3), Hx::Vec3(-2, 1, -1));
        DebugSetShapeColor(Hx::Vec3(0, 0, 1));
        // Facing the camera; the circle's own x axis is then world -z.
        DebugDrawCircle(Hx::Vec3(3, 0, -2), Hx::Vec3(0, -1, 0), 1.5f);
        DebugSetShapeColor(Hx::Vec3(1, 1, 0));
        graphics->GetDebugLists().VDrawSpotMarker(Hx::Mtx44::Translate(-3, 0, 3));
        DebugSetShapeColor(Hx::Vec3(0, 1, 1));
        graphics->GetDebugLists().VDrawSelectBox(crate->GetHandle());
    };
    record();
    DebugPrint(Hx::Vec4(1, 1, 1, 1), "\x7f speed");
    Frame(0.25f);
    EXPECT_TRUE(graphics->SaveScreenshot((std::string(TARVIC_ARTIFACT_DIR) + "/debug-drawing.png").c_str()));

    const Hx::Vec3 places[] = {Hx::Vec3(0, 0, 1), Hx::Vec3(-3, -1, -1), Hx::Vec3(3, 0, -3.5f),
                               Hx::Vec3(-3, 0, 2.5f), Hx::Vec3(3.75f, -1, 3.5f)};
    const Rgba colours[] = {red, green, blue, yellow, cyan};
    for (size_t i = 0; i < std::size(places); ++i)
        EXPECT_TRUE(Seen(places[i], colours[i])) << i;
    // Nothing where nothing was drawn.
    EXPECT_FALSE(Seen(Hx::Vec3(0, 0, -1), red));
    const Rgba button = ScreenPixel(bx, by);
    EXPECT_GT(button[1], 150);
    EXPECT_LT(button[0], 120);

    // The next frame: the shapes are gone, the text is still there.
    Frame(0.25f);
    for (size_t i = 0; i < std::size(places); ++i)
        EXPECT_FALSE(Seen(places[i], colours[i])) << i;
    EXPECT_GT(ScreenPixel(bx, by)[1], 150);
    EXPECT_EQ(graphics->GetDebugLists().worldLines.size(), 0u);

    // A line loses two of its four lifetime units per second, on undrawn frames too: full
    // strength for the first one and a half seconds, half strength a quarter second later, gone
    // at two seconds.
    const uint8_t full = ScreenPixel(bx, by)[1];
    graphics->SetDrawing(false);
    for (int frame = 2; frame < 6; ++frame)
        Frame(0.25f);
    graphics->SetDrawing(true);
    Frame(0.25f);
    EXPECT_EQ(ScreenPixel(bx, by)[1], full);
    Frame(0.25f);
    EXPECT_NEAR(ScreenPixel(bx, by)[1], full / 2, 12);
    Frame(0.25f);
    EXPECT_EQ(ScreenPixel(bx, by), textBefore);
    ASSERT_EQ(graphics->GetDebugLists().screenTexts.size(), 1u);
    EXPECT_LT(graphics->GetDebugLists().screenTexts[0].lifetime, 0.0f);

    // The free slot is taken again.
    DebugPrint(Hx::Vec4(1, 1, 1, 1), "\x7f");
    Frame(0.25f);
    EXPECT_EQ(graphics->GetDebugLists().screenTexts.size(), 1u);
    EXPECT_GT(ScreenPixel(bx, by)[1], 150);
}

// The renderer's time runs on through the player's pause: a line kept fading there, its letters
// drawing together over the pause page. The pause shows no line and holds its time, so it comes
// back as it stood; the developer's pause, where the editor tells its warnings, shows and ages
// it as play does.
TEST_F(DebugDrawingTest, ThePlayersPauseHidesScreenTextAndHoldsItsTime)
{
    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Frame();
    float bx = 0.0f;
    float by = 0.0f;
    ButtonPlace(bx, by);
    const Rgba textBefore = ScreenPixel(bx, by);
    DebugPrint(Hx::Vec4(1, 1, 1, 1), "\x7f speed");
    Frame(0.25f);
    const uint8_t full = ScreenPixel(bx, by)[1];
    ASSERT_GT(full, 150);
    // 3.5 lifetime units gone in seven quarter seconds: half strength.
    for (int frame = 1; frame < 7; ++frame)
        Frame(0.25f);
    const std::vector<Vo::DebugTextLine>& lines = graphics->GetDebugLists().screenTexts;
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_FLOAT_EQ(lines[0].lifetime, 0.5f);

    states.SetActiveState(Hx::ActivationPause);
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(0.25f);
        EXPECT_EQ(ScreenPixel(bx, by), textBefore) << frame;
    }
    EXPECT_FLOAT_EQ(lines[0].lifetime, 0.5f);

    states.SetActiveState(Hx::ActivationPlay);
    Frame(0.0f);
    EXPECT_NEAR(ScreenPixel(bx, by)[1], full / 2, 12);

    states.SetActiveState(Hx::ActivationDevPause);
    Frame(0.125f);
    EXPECT_NEAR(ScreenPixel(bx, by)[1], full / 2, 12);
    EXPECT_FLOAT_EQ(lines[0].lifetime, 0.25f);
}

// A level that prints a line as it loads, as a level's start-up warnings do.
class PrintingLevel : public Hx::Level
{
public:
    explicit PrintingLevel(const char* line) : line(line) {}
    void VLoad() override
    {
        if (line)
            DebugPrint(Hx::Vec4(1, 1, 1, 1), line);
    }
    void VUnload() override {}
    void VOnUpdate(float) override {}

private:
    const char* line;
};

// Held through the player's pause, a level's line came back over the level chosen from the
// pause page. It ends with its level, at the step that leaves it: paused or not, it is gone
// before the next level loads, and a line that level prints as it loads takes the freed slot.
TEST_F(DebugDrawingTest, ALevelsScreenTextEndsWithTheLevel)
{
    states.RegisterLevel(new PrintingLevel(nullptr), "Stunts");
    states.RegisterLevel(new PrintingLevel("\x7f"), "Menu");
    states.ChangeLevelTo("Stunts");
    for (int step = 0; step < 3; ++step)
        states.VUpdate(0.25f);
    ASSERT_EQ(states.GetState(), Hx::GameStateManager_::StateRunning);

    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Frame();
    float bx = 0.0f;
    float by = 0.0f;
    ButtonPlace(bx, by);
    const Rgba textBefore = ScreenPixel(bx, by);
    DebugPrint(Hx::Vec4(1, 1, 1, 1), "\x7f speed");
    Frame(0.25f);
    ASSERT_GT(ScreenPixel(bx, by)[1], 150);
    states.SetActiveState(Hx::ActivationPause);
    Frame(0.25f);

    states.ChangeLevelTo("Menu");
    states.VUpdate(0.0f);
    states.VUpdate(0.0f);
    ASSERT_EQ(states.GetState(), Hx::GameStateManager_::StateLoad);
    const std::vector<Vo::DebugTextLine>& lines = graphics->GetDebugLists().screenTexts;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].lifetime, 0.0f);
    states.SetActiveState(Hx::ActivationPlay);
    Frame(0.0f);
    EXPECT_EQ(ScreenPixel(bx, by), textBefore);

    states.VUpdate(0.25f);
    Frame(0.25f);
    EXPECT_GT(ScreenPixel(bx, by)[1], 150);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].lifetime, 3.5f);
    EXPECT_EQ(lines[0].text, "\x7f");
}

// A select box whose object is gone draws nothing and costs nothing.
TEST_F(DebugDrawingTest, ASelectBoxOfAGoneObjectIsSkipped)
{
    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Hx::GameObject* crate = MakeMesh("cube.msh", {"crate"}, Hx::Vec3(0, 0, 0));
    const Hx::GameObjectHandle handle = crate->GetHandle();
    // The crate alone goes, deleted at the factory's next update; the camera stays to look.
    factory.DestroyGameObject(crate);
    factory.VUpdate(0.0f);
    ASSERT_EQ(handle.get(), nullptr);
    DebugSetShapeColor(Hx::Vec3(0, 1, 1));
    graphics->GetDebugLists().VDrawSelectBox(handle);
    Frame();
    EXPECT_FALSE(Seen(Hx::Vec3(0.75f, -1, 1), cyan));
    EXPECT_TRUE(graphics->GetDebugLists().selectBoxes.empty());
}

} // namespace
