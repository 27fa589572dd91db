#include "frontend/menus/MenuButton.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "tests/display/MenuScreens.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using MenuScreenshots = MenuScreens;

// Every item of the pause page lies inside the window, and inside each one the text is drawn:
// near-white pixels stand in the item's box, and the buttons' plates show beside their texts.
TEST_F(MenuScreenshots, EveryItemIsInsideTheWindowWithItsText)
{
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    const struct
    {
        unsigned width, height;
        const char* name;
    } sizes[] = {{1280, 720, "pause_menu_16x9.png"}, {1024, 768, "pause_menu_4x3.png"}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.name);
        UseWindowSize(size.width, size.height);
        ASSERT_EQ(graphics->backBufferSize[0], static_cast<float>(size.width));
        ASSERT_EQ(graphics->backBufferSize[1], static_cast<float>(size.height));
        menus->CreatePauseMenu();
        for (int frame = 0; frame < 4; ++frame)
            DrawnFrame();
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + size.name;
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());

        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h));
        ASSERT_EQ(w, size.width);
        ASSERT_EQ(h, size.height);
        const MenuPage& page = *menus->GetTopPage();
        ASSERT_EQ(page.items.size(), 8u);
        for (size_t i = 0; i < page.items.size(); ++i)
        {
            SCOPED_TRACE(i);
            Hx::GameObject* item = page.items[i].getNonConst();
            Hx::Transform& transform = item->GetTransform();
            const Hx::Vec3 at = transform.GetPos();
            const float left = at.x - transform.GetScaleX();
            const float right = at.x + transform.GetScaleX();
            const float bottom = at.y - transform.GetScaleY();
            const float top = at.y + transform.GetScaleY();
            ASSERT_GE(left, 0.0f);
            ASSERT_LE(right, static_cast<float>(w));
            ASSERT_GE(bottom, 0.0f);
            ASSERT_LE(top, static_cast<float>(h));
            const Text* text = static_cast<Text*>(item->GetComponent(Text::ComponentId));
            EXPECT_LE(text->width * text->scale.x, right - left) << text->text << " is wider than its plate";
            int white = 0;
            for (int y = static_cast<int>(bottom); y < static_cast<int>(top); ++y)
                for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x)
                {
                    // Rows of the read-back start at the top.
                    const size_t p = (static_cast<size_t>(h - 1 - y) * w + static_cast<size_t>(x)) * 4;
                    if (pixels[p] > 200 && pixels[p + 1] > 200 && pixels[p + 2] > 200)
                        ++white;
                }
            EXPECT_GT(white, 20) << text->text;
            if (item->GetComponent(RenderMesh::ComponentId))
            {
                // The plate shows beside the text, lighter than the black backdrop.
                const int x = static_cast<int>(at.x - 0.8f * transform.GetScaleX());
                const size_t p =
                    (static_cast<size_t>(h - 1 - static_cast<int>(at.y)) * w + static_cast<size_t>(x)) * 4;
                EXPECT_GT(pixels[p + 2], 40) << text->text << " has no plate";
            }
        }
        menus->ClearAllMenus();
        factory.VUpdate(0.0f);
    }
}

// The main menu built over its test level: the column of seven buttons stands on the left
// over the yard, every one drawn with its text.
TEST_F(MenuScreenshots, MainMenuOverItsTestLevel)
{
    UseWindowSize(1280, 720);
    testing::internal::CaptureStdout();
    level = layers.LoadLayerFile("Levels/menu_test.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(level, nullptr);
    menus->CreateMainMenu();
    for (int frame = 0; frame < 4; ++frame)
        DrawnFrame();
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/main_menu_16x9.png";
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
    std::printf("picture: %s\n", path.c_str());
    const MenuPage& page = *menus->GetTopPage();
    ASSERT_EQ(page.items.size(), 7u);
    for (const Hx::GameObjectHandle& handle : page.items)
    {
        Hx::Transform& transform = handle.getNonConst()->GetTransform();
        EXPECT_LT(transform.GetPos().x + transform.GetScaleX(), 640.0f) << "on the left half";
        EXPECT_GE(transform.GetPos().y - transform.GetScaleY(), 0.0f);
    }
}

} // namespace
