#include "frontend/MainMenuLevel.h"
#include "frontend/menus/MenuButton.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "levels/AllLevelData.h"
#include "tests/display/MenuScreens.h"

#include <cstdio>
#include <filesystem>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

using MenuScreenshots = MenuScreens;

// Every item of the pause page lies inside the window, and inside each one the text is drawn:
// near-white pixels stand in the item's box, and the buttons' plates show beside their texts.
TEST_F(MenuScreenshots, EveryItemIsInsideTheWindowWithItsText)
{
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        ASSERT_EQ(graphics->backBufferSize[0], static_cast<float>(size.width));
        ASSERT_EQ(graphics->backBufferSize[1], static_cast<float>(size.height));
        menus->CreatePauseMenu();
        KeepPicture("pause_menu", size);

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
            // A button whose page is not built yet is drawn greyed: its text light grey, never
            // white, and its plate dimmed.
            const bool disabled = MenuButton::Of(item)->disabled;
            int white = 0;
            int grey = 0;
            for (int y = static_cast<int>(bottom); y < static_cast<int>(top); ++y)
                for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x)
                {
                    // Rows of the read-back start at the top.
                    const size_t p = (static_cast<size_t>(h - 1 - y) * w + static_cast<size_t>(x)) * 4;
                    if (pixels[p] > 200 && pixels[p + 1] > 200 && pixels[p + 2] > 200)
                        ++white;
                    else if (pixels[p] > 70 && pixels[p + 1] > 70 && pixels[p + 2] > 70)
                        ++grey;
                }
            EXPECT_GT(disabled ? grey : white, 20) << text->text;
            if (disabled)
            {
                EXPECT_EQ(white, 0) << text->text << " is not greyed";
            }
            if (item->GetComponent(RenderMesh::ComponentId))
            {
                // The plate shows beside the text, lighter than the black backdrop.
                const int x = static_cast<int>(at.x - 0.8f * transform.GetScaleX());
                const size_t p =
                    (static_cast<size_t>(h - 1 - static_cast<int>(at.y)) * w + static_cast<size_t>(x)) * 4;
                EXPECT_GT(pixels[p + 2], disabled ? 15 : 40) << text->text << " has no plate";
            }
        }
        menus->ClearAllMenus();
        factory.VUpdate(0.0f);
    }
}

// The main menu built over its test level with the title placed as the main-menu level places
// it and an achievement banner up: the column of seven buttons stands on the left over the
// yard, every one drawn with its text, and the banner, moved by the main menu's offset, keeps
// clear of the title's letters and of every text, at both shapes.
TEST_F(MenuScreenshots, MainMenuWithAnAchievementBanner)
{
    // The title's letters: the part of its picture that is not transparent, in the quad's -1..1.
    int pictureWidth = 0;
    int pictureHeight = 0;
    int channels = 0;
    unsigned char* title =
        stbi_load("textures/tarvic_title.png", &pictureWidth, &pictureHeight, &channels, 4);
    ASSERT_NE(title, nullptr);
    int left = pictureWidth, right = -1, top = pictureHeight, bottom = -1;
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            if (title[(y * pictureWidth + x) * 4 + 3] > 16)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    stbi_image_free(title);
    ASSERT_GE(right, left);

    testing::internal::CaptureStdout();
    level = layers.LoadLayerFile("Levels/menu_test.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(level, nullptr);
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        const float w = static_cast<float>(size.width);
        const float h = static_cast<float>(size.height);
        Hx::GameObject* logo = factory.CreateObject("tarvic_title");
        ASSERT_NE(logo, nullptr);
        logo->GetTransform().SetPos(Vo::MainMenuLevel::TitlePosition(w, h));
        logo->GetTransform().SetScale(Vo::MainMenuLevel::TitleScale(h));
        logo->Initialize(0);
        static_cast<RenderMesh*>(logo->GetComponent(RenderMesh::ComponentId))
            ->SetColor1(Hx::Vec4(1, 1, 1, 1));
        menus->CreateMainMenu();
        Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get();
        ASSERT_NE(banner, nullptr);
        banner->Enqueue({Vo::AchievementDisplayComponent::AchievementKind, "Terrible, Terrible Damage"});
        KeepPicture("main_menu_banner", size);
        ASSERT_TRUE(banner->showing);

        const MenuPage& page = *menus->GetTopPage();
        ASSERT_EQ(page.items.size(), 7u);
        for (const Hx::GameObjectHandle& handle : page.items)
        {
            Hx::Transform& transform = handle.getNonConst()->GetTransform();
            EXPECT_LT(transform.GetPos().x + transform.GetScaleX(), 0.5f * w) << "on the left half";
            EXPECT_GE(transform.GetPos().y - transform.GetScaleY(), 0.0f);
        }
        ExpectNothingOverlaps();
        Box bannerBox;
        ASSERT_TRUE(MeshBox(factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName), bannerBox));
        EXPECT_TRUE(bannerBox.Inside(w, h)) << bannerBox.left << " " << bannerBox.right;
        // The longest title is drawn and ends before the emblem, on the banner's last sixth.
        const Text* title =
            static_cast<Text*>(factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName)
                                   ->GetComponent(Text::ComponentId));
        ASSERT_NE(title, nullptr);
        const float titleWidth = title->width * title->scale.x;
        EXPECT_GT(titleWidth, 0.4f * (bannerBox.right - bannerBox.left));
        EXPECT_LT(titleWidth, (5.0f / 6.0f) * (bannerBox.right - bannerBox.left));
        Hx::Transform& placed = logo->GetTransform();
        const Hx::Vec3 at = placed.GetPos();
        const Box letters{at.x + (2.0f * left / pictureWidth - 1.0f) * placed.GetScaleX(),
                          at.x + (2.0f * (right + 1) / pictureWidth - 1.0f) * placed.GetScaleX(),
                          at.y + (1.0f - 2.0f * (bottom + 1) / pictureHeight) * placed.GetScaleY(),
                          at.y + (1.0f - 2.0f * top / pictureHeight) * placed.GetScaleY(), "TARVIC"};
        EXPECT_FALSE(bannerBox.Overlaps(letters))
            << "the banner " << bannerBox.left << ".." << bannerBox.right << " covers the title's letters "
            << letters.left << ".." << letters.right;
        menus->ClearAllMenus();
        factory.DestroyGameObject(logo);
        if (Hx::GameObject* shown = factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName))
            factory.DestroyGameObject(shown);
        factory.VUpdate(0.0f);
    }
}

// Pages opened over the pause page draw alone: its questions ("Restart Current Level?",
// "Quit To Main Menu?", "Quit Game?") show nothing of the pause page's buttons or texts, and
// every text stays inside the window.
TEST_F(MenuScreenshots, QuestionsOverThePausePageDrawAlone)
{
    const struct
    {
        const char* picture;
        int action;
        int kind;
    } questions[] = {{"pause_restart", 30, MenuManager_::PageRestartConfirm},
                     {"pause_quit_to_main_menu", 80, MenuManager_::PageQuitToMainMenu},
                     {"pause_quit_game", 5, MenuManager_::PageQuitGameConfirm}};
    for (const Shape& size : Shapes)
        for (const auto& question : questions)
        {
            SCOPED_TRACE(std::string(size.tag) + " " + question.picture);
            UseWindowSize(size.width, size.height);
            menus->CreatePauseMenu(true);
            DrawnFrame();
            menus->DoAction(question.action);
            ASSERT_EQ(menus->GetTopPage()->kind, question.kind);
            KeepPicture(question.picture, size);
            ExpectNothingOverlaps();
            menus->ClearAllMenus();
            factory.VUpdate(0.0f);
        }
}

// The level select page over the game's level sets, on the second campaign level (locked):
// every item inside the window, and the picture with its lock between the set column and the
// window's right edge, above the buttons and below the titles, drawn from its built picture.
TEST_F(MenuScreenshots, LevelSelectPageAtBothShapes)
{
    Vo::AllLevelData levels;
    testing::internal::CaptureStdout();
    levels.LoadLevelSets();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(levels.GetLevelSets().empty());
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        ASSERT_TRUE(levels.SetCurrentLevelSet("Campaign"));
        ASSERT_TRUE(levels.SetCurrentLevelNumber(0));
        menus->CreateLevelSelectMenu();
        menus->DoAction(73);
        KeepPicture("level_select", size);
        const float w = static_cast<float>(size.width);
        const float h = static_cast<float>(size.height);
        const MenuPage& page = *menus->GetTopPage();
        for (const Hx::GameObjectHandle& handle : page.items)
        {
            Hx::GameObject* item = handle.getNonConst();
            const Text* text = static_cast<Text*>(item->GetComponent(Text::ComponentId));
            SCOPED_TRACE(text->text);
            Hx::Transform& transform = item->GetTransform();
            const Hx::Vec3 at = transform.GetPos();
            const float halfText = text->width * text->scale.x * 0.5f;
            const float halfWidth = std::max(transform.GetScaleX(), halfText);
            EXPECT_GE(at.x - halfWidth, 0.0f);
            EXPECT_LE(at.x + halfWidth, w);
            EXPECT_GE(at.y - transform.GetScaleY(), 0.0f);
            EXPECT_LE(at.y + transform.GetScaleY(), h);
        }
        Hx::GameObject* picture = factory.GetGameObject("Selected Level Image");
        ASSERT_NE(picture, nullptr);
        const Hx::Vec3 at = picture->GetTransform().GetPos();
        const float halfWidth = picture->GetTransform().GetScaleX();
        const float halfHeight = picture->GetTransform().GetScaleY();
        EXPECT_GE(at.x - halfWidth, 0.0f);
        EXPECT_LE(at.x + halfWidth, w);
        EXPECT_NEAR(halfWidth / halfHeight, 16.0f / 9.0f, 0.01f);
        Hx::Transform& title = factory.GetGameObject("Selected Level Title")->GetTransform();
        EXPECT_LE(at.y + halfHeight, title.GetPos().y) << "below the level title";
        Hx::Transform& previous = page.items[3].getNonConst()->GetTransform();
        EXPECT_GE(at.y - halfHeight, previous.GetPos().y + previous.GetScaleY()) << "above the buttons";
        Hx::GameObject* lastSet = page.items[page.items.size() - 2].getNonConst();
        EXPECT_GE(at.x - halfWidth, lastSet->GetTransform().GetPos().x + lastSet->GetTransform().GetScaleX())
            << "right of the sets";
        const RenderMesh* lock = static_cast<RenderMesh*>(
            factory.GetGameObject("Level Locked Image")->GetComponent(RenderMesh::ComponentId));
        EXPECT_TRUE(lock->visible) << "the second campaign level is locked";

        std::vector<uint8_t> pixels;
        unsigned rw = 0;
        unsigned rh = 0;
        ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, rw, rh));
        const auto brightness = [&](float x, float y)
        {
            const size_t p = (static_cast<size_t>(static_cast<int>(rh) - 1 - static_cast<int>(y)) * rw +
                              static_cast<size_t>(x)) *
                             4;
            return pixels[p] + pixels[p + 1] + pixels[p + 2];
        };
        // The picture is drawn, not one flat colour: its sky darkens towards the top; the lock's
        // gold stands in its middle and the frame's light edge around it.
        EXPECT_GT(brightness(at.x - 0.9f * halfWidth, at.y - 0.9f * halfHeight),
                  brightness(at.x - 0.9f * halfWidth, at.y + 0.9f * halfHeight) + 30);
        EXPECT_GT(brightness(at.x - 0.2f * halfHeight, at.y), 400) << "the lock's body";
        EXPECT_GT(brightness(at.x - halfWidth + 3.0f, at.y), 600) << "the frame";
        menus->ClearAllMenus();
        factory.VUpdate(0.0f);
    }
}

} // namespace
