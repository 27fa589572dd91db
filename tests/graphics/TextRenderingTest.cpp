#include "tests/graphics/SceneFixture.h"

#include <fstream>
#include <sstream>

namespace
{

// Texts drawn through a whole frame, read back from the back buffer.
class TextRenderingTest : public SceneFixture
{
protected:
    Text* MakeText(const Hx::Vec3& position, const char* font, const char* string, const Hx::Vec4& colour,
                   float scale, int drawMode, const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        object->GetTransform().SetOrient(orientation);
        object->GetTransform().UpdateHierarchy();
        Text* text = object->AddComponent<Text>();
        text->text = string;
        text->font = font;
        text->color = colour;
        text->scale = Hx::Vec2(scale, scale);
        text->letterGap = 1.0f;
        text->lineGap = 1.0f;
        text->wordGap = 0.05f;
        text->drawMode = drawMode;
        object->Initialize(0);
        return text;
    }

    // The back-buffer pixel of a point inside glyph `glyph` of a HUD text: `fx` and `fy` are
    // fractions of the glyph quad from its left and top edges.
    Rgba HudGlyphPixel(const Text& text, size_t glyph, float fx, float fy, unsigned* row = nullptr)
    {
        const Text::Vertex& topLeft = text.vertices[glyph * 6];
        const Text::Vertex& bottomRight = text.vertices[glyph * 6 + 2];
        const Hx::Vec3 origin = text.GetOwner()->GetTransform().GetWorld().GetColumnVec3(3);
        const float x = origin.x + (topLeft.x + (bottomRight.x - topLeft.x) * fx) * text.scale.x;
        const float y = origin.y + (topLeft.y + (bottomRight.y - topLeft.y) * fy) * text.scale.y;
        const unsigned column = static_cast<unsigned>(x);
        const unsigned fromTop = static_cast<unsigned>(graphics->backBufferSize[1] - y);
        if (row)
            *row = fromTop;
        return Pixel(column, fromTop);
    }
};

TEST_F(TextRenderingTest, HudAndWorldTextsDrawTheirGlyphsInTheirColours)
{
    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    // A grey trigger box, then on the next line the yellow Y button, all tinted red.
    Text* hud = MakeText(Hx::Vec3(100, 300, 0), "ethon.fnt", "%LT\n%Y", Hx::Vec4(1, 0, 0, 1), 256, 0);
    // The green A button standing upright in the scene, facing the camera.
    const Hx::Mtx33 upright(1, 0, 0, 0, 0, -1, 0, 1, 0);
    Text* world = MakeText(Hx::Vec3(0, 0, 0), "hemihead.fnt", "%A", Hx::Vec4(1, 1, 1, 1), 8, 0, upright);
    ASSERT_EQ(hud->vertices.size(), 12u);
    ASSERT_EQ(world->vertices.size(), 6u);

    // Draw mode 0: laid out, never drawn.
    Frame();
    const Rgba boxBefore = HudGlyphPixel(*hud, 0, 0.15f, 0.5f);
    const Rgba buttonBefore = HudGlyphPixel(*hud, 1, 0.25f, 0.5f);
    const Rgba besideBefore = HudGlyphPixel(*hud, 0, 2.5f, 0.5f);
    const Hx::Vec3 worldLeft = world->GetOwner()->GetTransform().GetWorld().GetColumnVec3(3) +
                               Hx::Vec3(world->vertices[0].x * 8.0f, 0.0f, 0.0f);
    const Text::Vertex& corner = world->vertices[2];
    const Hx::Vec3 discInside = worldLeft + Hx::Vec3((corner.x - world->vertices[0].x) * 8.0f * 0.2f, 0.0f,
                                                     (world->vertices[0].y + corner.y) * 0.5f * 8.0f);
    unsigned wx = 0;
    unsigned wy = 0;
    ASSERT_TRUE(Project(discInside, wx, wy));
    const Rgba worldBefore = Pixel(wx, wy);

    hud->drawMode = Text::DrawHud;
    world->drawMode = Text::DrawWorld;
    EXPECT_EQ(Frame(), "");
    EXPECT_TRUE(graphics->SaveScreenshot((std::string(TARVIC_ARTIFACT_DIR) + "/texts.png").c_str()));
    EXPECT_EQ(graphics->hudTexts.size(), 1u);
    EXPECT_EQ(graphics->worldTexts.size(), 1u);

    unsigned boxRow = 0;
    unsigned buttonRow = 0;
    const Rgba box = HudGlyphPixel(*hud, 0, 0.15f, 0.5f, &boxRow);
    const Rgba button = HudGlyphPixel(*hud, 1, 0.25f, 0.5f, &buttonRow);
    // The trigger box is grey (170) and the button yellow (240, 200, 40), times red.
    EXPECT_NEAR(box[0], 170, 12) << int(boxBefore[0]);
    EXPECT_LT(box[1], 20);
    EXPECT_NEAR(button[0], 240, 12) << int(buttonBefore[0]);
    EXPECT_LT(button[1], 20);
    // The new line put the button below the box.
    EXPECT_GT(buttonRow, boxRow + 10);
    // No glyph beside the box: the picture is what it was.
    EXPECT_EQ(HudGlyphPixel(*hud, 0, 2.5f, 0.5f), besideBefore);

    // In the scene the button's green shows through the frame's exposure.
    const Rgba lit = Pixel(wx, wy);
    EXPECT_GT(lit[1], worldBefore[1] + 40);
    EXPECT_GT(lit[1], lit[0] + 40);
}

// The HUD draws its texts in list order; leaving and joining again puts a text last.
TEST_F(TextRenderingTest, HudTextsDrawInTheOrderTheyJoined)
{
    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Text* first = MakeText(Hx::Vec3(100, 300, 0), "ethon.fnt", "%B", Hx::Vec4(1, 1, 1, 1), 256, 2);
    Text* second = MakeText(Hx::Vec3(100, 300, 0), "ethon.fnt", "%X", Hx::Vec4(1, 1, 1, 1), 256, 2);
    Frame();
    // The later text lies over the earlier: blue X over red B.
    Rgba centre = HudGlyphPixel(*first, 0, 0.25f, 0.5f);
    EXPECT_GT(centre[2], 180);
    EXPECT_LT(centre[0], 100);

    first->VDeactivate();
    first->VActivate();
    Frame();
    ASSERT_EQ(graphics->hudTexts.size(), 2u);
    EXPECT_EQ(graphics->hudTexts[0], second);
    centre = HudGlyphPixel(*first, 0, 0.25f, 0.5f);
    EXPECT_GT(centre[0], 180);
    EXPECT_LT(centre[2], 100);
}

// A font file cut short and a font that was never loaded lay out nothing, draw nothing and
// say so once each, however many frames follow.
TEST_F(TextRenderingTest, DamagedAndMissingFontsDrawNothingAndSaySoOnce)
{
    std::ifstream whole("fonts/ethon.fnt");
    std::string line;
    std::ostringstream cut;
    for (int i = 0; i < 20 && std::getline(whole, line); ++i)
        cut << line << "\n";
    tree.Write("fonts/cut.fnt", cut.str());
    const std::string loading = Printed([&] { EXPECT_FALSE(graphics->LoadFont("cut.fnt")); });
    EXPECT_TRUE(Contains(loading, "fonts/cut.fnt is a damaged font")) << loading;
    // The game's fonts hold the characters 32 to 255: 224 glyphs.
    EXPECT_TRUE(Contains(loading, "16 of 224")) << loading;
    const std::string missing = Printed([&] { EXPECT_FALSE(graphics->LoadFont("gone.fnt")); });
    EXPECT_EQ(missing, "fonts/gone.fnt not found, load failed.\n");

    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Frame();
    const Rgba before = Pixel(110, 290);
    Text* cutText = nullptr;
    Text* goneText = nullptr;
    Text* unknownText = nullptr;
    const std::string made = Printed(
        [&]
        {
            cutText = MakeText(Hx::Vec3(100, 300, 0), "cut.fnt", "%Y%Y", Hx::Vec4(1, 1, 1, 1), 256, 2);
            goneText = MakeText(Hx::Vec3(100, 300, 0), "gone.fnt", "%Y%Y", Hx::Vec4(1, 1, 1, 1), 256, 2);
            unknownText = MakeText(Hx::Vec3(100, 300, 0), "never.fnt", "%Y%Y", Hx::Vec4(1, 1, 1, 1), 256, 2);
        });
    EXPECT_EQ(made, "font never.fnt is not loaded; its texts are not drawn\n");
    for (Text* text : {cutText, goneText, unknownText})
        EXPECT_TRUE(text->vertices.empty());

    std::string printed;
    for (int i = 0; i < 3; ++i)
        printed += Frame();
    printed += Printed([&] { graphics->DrawScreenText("abc", "never.fnt", 0, 0, 1, 1); });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Pixel(110, 290), before);
}

// An object going to sleep leaves the lists once and joins them once when it wakes.
TEST_F(TextRenderingTest, SleepAndWakeListEachComponentOnce)
{
    Hx::GameObject* object = factory.CreateGameObject();
    object->AddComponent<Text>();
    object->AddComponent<CulledStatic>();
    object->AddComponent<ParticleEmitter>()->particleLifetime = 1.0f;
    object->Initialize(0);
    Hx::ComponentList* lists[] = {&graphics->textList, &graphics->culledStaticList, &graphics->emitterList};
    for (Hx::ComponentList* list : lists)
        EXPECT_EQ(list->Count(), 1);
    for (int round = 0; round < 2; ++round)
    {
        object->Sleep();
        for (Hx::ComponentList* list : lists)
            EXPECT_EQ(list->Count(), 0);
        object->Awake();
        for (Hx::ComponentList* list : lists)
        {
            EXPECT_EQ(list->Count(), 1);
            int walked = 0;
            for (Hx::Component* listed : *list)
            {
                EXPECT_EQ(listed->GetOwner(), object);
                ++walked;
            }
            EXPECT_EQ(walked, 1);
        }
    }
}

} // namespace
