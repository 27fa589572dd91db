#include "tests/levels/display/DrawnRace.h"

#include "frontend/HudLogic.h"
#include "graphics/components/Text.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// A race with the HUD drawn.
class RaceHudScreenshot : public DrawnRace
{
protected:
    // A frame of the race, drawn when asked or as every tenth one, as `tarvic --draw-every 10`
    // draws.
    void RaceFrame(bool drawn = false) { Frame(++framesRun % 10 == 0 || drawn); }

    // A rectangle of the picture in pixels from its bottom-left corner, as the HUD places it.
    struct Box
    {
        float left, bottom, right, top;
    };
    static Box TextBox(Text& text)
    {
        const Hx::Vec3 at = text.GetOwner()->GetTransform().GetWorld().GetColumnVec3(3);
        const float width = text.width * text.scale.x;
        const float left = text.rightAligned ? at.x - width : at.x;
        return {left, at.y + text.bottom * text.scale.y, left + width, at.y};
    }
    static Box MeshBox(Hx::GameObject& object)
    {
        const Hx::Mtx44& world = object.GetTransform().GetWorld();
        const Hx::Vec3 at = world.GetColumnVec3(3);
        return {at.x, at.y, at.x + world.m[0], at.y + world.m[5]};
    }
    // Pixels of the last picture inside the box that are near white.
    int BrightPixels(const Box& box) const
    {
        int count = 0;
        for (unsigned row = 0; row < pixelsHigh; ++row)
            for (unsigned column = 0; column < pixelsWide; ++column)
            {
                const float x = column + 0.5f;
                const float y = static_cast<float>(pixelsHigh - row) - 0.5f;
                if (x < box.left || x > box.right || y < box.bottom || y > box.top)
                    continue;
                const uint8_t* p = &pixels[(static_cast<size_t>(row) * pixelsWide + column) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    ++count;
            }
        return count;
    }

    std::vector<uint8_t> pixels;
    unsigned pixelsWide = 0;
    unsigned pixelsHigh = 0;
    int framesRun = 0;
};

// Two seconds into the race, at 16:9 and at 4:3: the heat gauge, the speed and the race time
// stand inside the window, and near-white pixels of their drawing stand in each one's box.
TEST_F(RaceHudScreenshot, GaugeSpeedAndTimerAreInsideTheWindow)
{
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    const struct
    {
        unsigned width, height;
        const char* name;
    } sizes[] = {{1280, 720, "race_hud_16x9.png"}, {1024, 768, "race_hud_4x3.png"}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.name);
        if (&size != sizes)
        {
            TearDown();
            SetUp();
        }
        UseWindowSize(*graphics, size.width, size.height);
        StartLevel(0, "race_gas.txt");
        for (int frame = 0; frame < 400 && RaceState() != Vo::BaseLevel::RaceRacing; ++frame)
            RaceFrame();
        ASSERT_EQ(RaceState(), Vo::BaseLevel::RaceRacing);
        for (int frame = 1; frame < 120; ++frame)
            RaceFrame();
        RaceFrame(true);
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + size.name;
        ASSERT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());
        ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, pixelsWide, pixelsHigh));
        ASSERT_EQ(pixelsWide, size.width);
        ASSERT_EQ(pixelsHigh, size.height);

        HudLogic* hud = HudLogic::Find();
        ASSERT_NE(hud, nullptr);
        const auto text = [hud](int index) {
            Hx::GameObject* object = hud->elements[index].getNonConst();
            return static_cast<Text*>(object->GetComponent(Text::ComponentId));
        };
        const struct
        {
            const char* what;
            Box box;
        } pieces[] = {{"gauge", MeshBox(*hud->heatGauge.getNonConst())},
                      {"speed", TextBox(*text(HudLogic::ElementSpeed))},
                      {"timer", TextBox(*text(HudLogic::ElementTimer))}};
        for (const auto& piece : pieces)
        {
            SCOPED_TRACE(piece.what);
            EXPECT_GE(piece.box.left, 0.0f);
            EXPECT_GE(piece.box.bottom, 0.0f);
            EXPECT_LE(piece.box.right, static_cast<float>(size.width));
            EXPECT_LE(piece.box.top, static_cast<float>(size.height));
            EXPECT_GT(piece.box.right - piece.box.left, 0.02f * size.width);
            EXPECT_GT(BrightPixels(piece.box), 40);
        }
        EXPECT_NE(text(HudLogic::ElementSpeed)->text, "0");
    }
}

} // namespace
