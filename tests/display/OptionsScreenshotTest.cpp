#include "frontend/PlayerData.h"
#include "frontend/menus/MenuButton.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "tests/display/MenuScreens.h"

#include <string>
#include <vector>

namespace
{

// The share of the controls pictures' width, on their left, that is left clear for the
// page's buttons on narrow windows.
constexpr float ClearLeft = 150.0f / 1024.0f;

class OptionsScreenshots : public MenuScreens
{
protected:
    // Every text of the top page lies inside the window and none runs into another of the page.
    static void ExpectTextsApart(const std::vector<Box>& texts, float w, float h)
    {
        for (size_t i = 0; i < texts.size(); ++i)
        {
            EXPECT_TRUE(texts[i].Inside(w, h))
                << "\"" << texts[i].what << "\" " << texts[i].left << " " << texts[i].right << " "
                << texts[i].bottom << " " << texts[i].top;
            for (size_t j = i + 1; j < texts.size(); ++j)
            {
                EXPECT_FALSE(texts[i].Overlaps(texts[j]))
                    << "\"" << texts[i].what << "\" over \"" << texts[j].what << "\"";
            }
        }
    }
};

// The options page over the main menu with an achievement banner up, at both shapes: every
// text inside the window and apart from the others, every toggle and slider drawn with its
// plate; the picture build/test-artifacts/options_page_<shape>.png.
TEST_F(OptionsScreenshots, TheOptionsPageAtBothShapes)
{
    Vo::PlayerData player;
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        menus->CreateMainMenu();
        Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get();
        ASSERT_NE(banner, nullptr);
        banner->Enqueue({Vo::AchievementDisplayComponent::AchievementKind, "Terrible, Terrible Damage"});
        menus->DoAction(3);
        ASSERT_EQ(menus->GetTopPage()->kind, MenuManager_::PageOptions);
        KeepPicture("options_page", size);
        ASSERT_TRUE(banner->showing);
        ExpectNothingOverlaps();
        std::vector<Box> texts;
        for (const Hx::GameObjectHandle& item : menus->GetTopPage()->items)
        {
            Box box;
            if (TextBox(*static_cast<Text*>(item.getNonConst()->GetComponent(Text::ComponentId)), box))
                texts.push_back(box);
        }
        EXPECT_EQ(texts.size(), 28u) << "every item but the four sliders has its text";
        ExpectTextsApart(texts, static_cast<float>(size.width), static_cast<float>(size.height));
        menus->ClearAllMenus();
        if (Hx::GameObject* shown = factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName))
            factory.DestroyGameObject(shown);
        factory.VUpdate(0.0f);
    }
}

// The controls page at both shapes, on each scheme button in turn: its picture drawn right of
// the buttons, the others hidden, no text of the page over the drawn part of the picture;
// build/test-artifacts/controls_{pad,advanced,keys}_<shape>.png.
TEST_F(OptionsScreenshots, TheControlsPageAtBothShapes)
{
    Vo::PlayerData player;
    const char* const pictures[] = {"controls_pad", "controls_advanced", "controls_keys"};
    for (const Shape& size : Shapes)
        for (int scheme = 0; scheme < 3; ++scheme)
        {
            SCOPED_TRACE(std::string(size.tag) + " " + pictures[scheme]);
            UseWindowSize(size.width, size.height);
            const float w = static_cast<float>(size.width);
            const float h = static_cast<float>(size.height);
            menus->CreateMainMenu();
            Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get();
            ASSERT_NE(banner, nullptr);
            banner->Enqueue({Vo::AchievementDisplayComponent::AchievementKind, "Terrible, Terrible Damage"});
            menus->DoAction(2);
            MenuPage& page = *menus->GetTopPage();
            ASSERT_EQ(page.kind, MenuManager_::PageControls);
            page.focus = page.items[2 + static_cast<size_t>(scheme)];
            KeepPicture(pictures[scheme], size);

            std::vector<Box> texts;
            for (const Hx::GameObjectHandle& item : page.items)
            {
                Box box;
                if (TextBox(*static_cast<Text*>(item.getNonConst()->GetComponent(Text::ComponentId)), box))
                    texts.push_back(box);
            }
            ASSERT_EQ(texts.size(), page.items.size());
            ExpectTextsApart(texts, w, h);
            for (int other = 0; other < 3; ++other)
            {
                Box picture;
                const bool shown = MeshBox(page.extras[static_cast<size_t>(other)].getNonConst(), picture);
                EXPECT_EQ(shown, other == scheme) << other;
                if (!shown)
                    continue;
                EXPECT_TRUE(picture.Inside(w, h)) << picture.left << " " << picture.right;
                picture.left += ClearLeft * (picture.right - picture.left);
                for (const Box& text : texts)
                    EXPECT_FALSE(text.Overlaps(picture)) << "\"" << text.what << "\" over the picture";
            }
            // The picture is drawn over its panel: the pad's body or the keys' caps light a
            // good share of the window's right part.
            std::vector<uint8_t> pixels;
            unsigned rw = 0;
            unsigned rh = 0;
            ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, rw, rh));
            int lit = 0;
            for (unsigned y = rh / 4; y < rh - rh / 4; ++y)
                for (unsigned x = static_cast<unsigned>(0.6f * w); x < static_cast<unsigned>(0.9f * w); ++x)
                    lit += pixels[(static_cast<size_t>(y) * rw + x) * 4 + 2] > 120;
            EXPECT_GT(lit, 1000);
            menus->ClearAllMenus();
            if (Hx::GameObject* shown = factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName))
                factory.DestroyGameObject(shown);
            factory.VUpdate(0.0f);
        }
}

// The idle picture over the main menu, which it covers: the pad drawn whole in the lower right
// corner; build/test-artifacts/idle_controller_<shape>.png.
TEST_F(OptionsScreenshots, TheIdlePadInTheCorner)
{
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        menus->CreateMainMenu();
        menus->CreateControllerPictureMenu();
        Hx::GameObject* pad = menus->GetTopPage()->extras.at(0).getNonConst();
        for (int frame = 0; frame < 4; ++frame)
            DrawnFrame();
        // Kept at its full alpha, as it stands at the top of each pulse.
        static_cast<RenderMesh*>(pad->GetComponent(RenderMesh::ComponentId))->SetColor1(Hx::Vec4(1, 1, 1, 1));
        testing::internal::CaptureStdout();
        graphics->VUpdate(0.016f);
        testing::internal::GetCapturedStdout();
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/idle_controller_" + size.tag + ".png";
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));

        // The pad's light body stands right of 60% of the width and below half the height, and
        // clear of the window's edges.
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h));
        int inCorner = 0;
        int elsewhere = 0;
        int onEdges = 0;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
            {
                const size_t p = (static_cast<size_t>(y) * w + x) * 4;
                if (pixels[p + 2] <= 120)
                    continue;
                // Rows of the read-back start at the top.
                if (x > 0.6f * static_cast<float>(w) && y > h / 2)
                    ++inCorner;
                else
                    ++elsewhere;
                onEdges += x == 0 || x + 1 == w || y == 0 || y + 1 == h;
            }
        EXPECT_GT(inCorner, 5000);
        EXPECT_EQ(elsewhere, 0);
        EXPECT_EQ(onEdges, 0);
        menus->ClearAllMenus();
        factory.VUpdate(0.0f);
    }
}

} // namespace
