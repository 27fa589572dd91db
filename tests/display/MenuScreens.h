#pragma once
#include "frontend/AchievementDisplayComponent.h"
#include "frontend/MenuManager_.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/StaticMesh.h"
#include "graphics/components/Text.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/Transformer_.h"
#include "tests/frontend/MenuFactory.h"
#include "tests/graphics/WindowedGraphics.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Menu pages drawn by the real renderer in an X window, over nothing or over a level.
class MenuScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = Hx::Core::Create();
        input.VInitialize();
        factory.RegisterComponent("StaticMesh", Hx::CID_StaticMesh, new Hx::ComponentCreator<StaticMesh>);
        factory.RegisterComponent("Camera", Hx::CID_Camera, new Hx::ComponentCreator<Camera>);
        factory.RegisterComponent("Light", Hx::CID_Light, new Hx::ComponentCreator<Light>);
        SetUpMenuFactory(factory);
        factory.RegisterComponent("AchievementDisplayComponent", Vo::AchievementDisplayComponent::ComponentId,
                                  new Hx::ComponentCreator<Vo::AchievementDisplayComponent>);
        factory.LoadBlueprintManifest("Objects/objects.manifest");
        resources = std::make_unique<Hx::ResourceManager_>();
        ASSERT_NO_FATAL_FAILURE(StartGraphics(graphics));
        menus = std::make_unique<MenuManager_>();
        menus->VInitialize();
    }
    void TearDown() override
    {
        if (menus)
            menus->ClearAllMenus();
        if (level)
            layers.UnloadLayerFile(level);
        factory.DestroyAllGameObjects();
        menus.reset();
        graphics.reset();
        resources.reset();
        factory.VShutdown();
        Hx::Core::Destroy();
    }

    void UseWindowSize(unsigned width, unsigned height) { ::UseWindowSize(*graphics, width, height); }

    void DrawnFrame()
    {
        core->Update();
        input.VUpdate(0.016f);
        menus->VUpdate(0.016f);
        if (Hx::GameObject* banner = factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName))
            static_cast<Vo::AchievementDisplayComponent*>(
                banner->GetComponent(Vo::AchievementDisplayComponent::ComponentId))
                ->VUpdate(0.016f);
        factory.VUpdate(0.016f);
        transformer.VUpdate(0.016f);
        testing::internal::CaptureStdout();
        graphics->VUpdate(0.016f);
        testing::internal::GetCapturedStdout();
    }

    Hx::Core* core = nullptr;
    Hx::LevelLayerManager layers;
    Hx::LevelLayerFile* level = nullptr;
    Hx::Input_ input;
    Hx::Factory_ factory;
    Hx::Transformer_ transformer;
    std::unique_ptr<Hx::ResourceManager_> resources;
    std::unique_ptr<Vo::GraphicsManager_> graphics;
    std::unique_ptr<MenuManager_> menus;
    // The window shapes every page is checked at.
    struct Shape
    {
        unsigned width, height;
        const char* tag;
    };
    static constexpr Shape Shapes[] = {{1280, 720, "16x9"}, {1024, 768, "4x3"}};

    // A rectangle of the window in pixels, y up.
    struct Box
    {
        float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
        std::string what;
        bool Overlaps(const Box& other) const
        {
            return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
        }
        bool Inside(float width, float height) const
        {
            return left >= 0.0f && right <= width && bottom >= 0.0f && top <= height;
        }
    };

    // Where the text's glyphs land, from its laid-out quads placed as the renderer places them.
    static bool TextBox(const Text& text, Box& box)
    {
        Hx::GameObject* owner = text.GetOwner();
        if (text.vertices.empty() || !owner)
            return false;
        float dx = text.offset.x;
        if (text.rightAligned)
            dx = -text.width * text.scale.x;
        else if (text.centred)
            dx = -text.width * text.scale.x * 0.5f;
        const Hx::Vec3 at = owner->GetTransform().GetPos();
        box = Box{1e9f, -1e9f, 1e9f, -1e9f, text.text};
        for (const Text::Vertex& vertex : text.vertices)
        {
            box.left = std::min(box.left, at.x + dx + vertex.x * text.scale.x);
            box.right = std::max(box.right, at.x + dx + vertex.x * text.scale.x);
            box.bottom = std::min(box.bottom, at.y + text.offset.y + vertex.y * text.scale.y);
            box.top = std::max(box.top, at.y + text.offset.y + vertex.y * text.scale.y);
        }
        return true;
    }

    // The quad of a visible mesh (the -1..1 quad under the object's scale).
    static bool MeshBox(Hx::GameObject* object, Box& box)
    {
        const RenderMesh* mesh =
            object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
        if (!mesh || !mesh->visible)
            return false;
        // The mesh's own extent, scaled: the menu's quads span -1..1, the banner's -0.5..0.5.
        Hx::Transform& transform = object->GetTransform();
        const Hx::Vec3 at = transform.GetPos();
        const Hx::Vec3 low = mesh->mesh ? mesh->mesh->minimum : Hx::Vec3(-1.0f, -1.0f, 0.0f);
        const Hx::Vec3 high = mesh->mesh ? mesh->mesh->maximum : Hx::Vec3(1.0f, 1.0f, 0.0f);
        box = Box{at.x + low.x * transform.GetScaleX(), at.x + high.x * transform.GetScaleX(),
                  at.y + low.y * transform.GetScaleY(), at.y + high.y * transform.GetScaleY(),
                  object->GetName()};
        return true;
    }

    // The page (index on the stack) an object belongs to, -1 for none.
    int PageOf(const Hx::GameObject* object) const
    {
        const std::vector<MenuPage>& pages = menus->GetPages();
        for (size_t i = 0; i < pages.size(); ++i)
        {
            for (const Hx::GameObjectHandle& item : pages[i].items)
                if (item.get() == object)
                    return static_cast<int>(i);
            for (const Hx::GameObjectHandle& extra : pages[i].extras)
                if (extra.get() == object)
                    return static_cast<int>(i);
        }
        return -1;
    }

    // What the last frame drew over the HUD, as a player sees it: every text drawn (and not
    // faded out) lies inside the window, no text of one page or of the banner runs into a text
    // of another, and no text runs into a picture: the pictures of the pages (not their
    // backdrops) and the banner. Only the top page's pictures and the backdrops are drawn.
    void ExpectNothingOverlaps()
    {
        const float w = graphics->backBufferSize[0];
        const float h = graphics->backBufferSize[1];
        struct Drawn
        {
            Box box;
            int page;
            bool onPlate;
        };
        std::vector<Drawn> texts;
        for (const Text* text : graphics->hudTexts)
        {
            Box box;
            if (text->color.w <= 0.05f || !TextBox(*text, box))
                continue;
            SCOPED_TRACE(box.what);
            EXPECT_TRUE(box.Inside(w, h))
                << box.left << " " << box.right << " " << box.bottom << " " << box.top;
            texts.push_back({box, PageOf(text->GetOwner()),
                             text->GetOwner()->GetComponent(RenderMesh::ComponentId) != nullptr});
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
            {
                if (texts[i].page != texts[j].page)
                {
                    EXPECT_FALSE(texts[i].box.Overlaps(texts[j].box))
                        << "\"" << texts[i].box.what << "\" (page " << texts[i].page << ") over \""
                        << texts[j].box.what << "\" (page " << texts[j].page << ")";
                }
            }
        std::vector<Box> pictures;
        const std::vector<MenuPage>& pages = menus->GetPages();
        for (size_t i = 0; i < pages.size(); ++i)
        {
            for (const Hx::GameObjectHandle& extra : pages[i].extras)
            {
                Box box;
                if (extra != pages[i].backdrop && MeshBox(extra.getNonConst(), box))
                {
                    EXPECT_EQ(i + 1, pages.size()) << box.what << " of a page below is drawn";
                    pictures.push_back(box);
                }
            }
            if (i + 1 < pages.size())
                for (const Hx::GameObjectHandle& item : pages[i].items)
                {
                    Box box;
                    EXPECT_FALSE(MeshBox(item.getNonConst(), box)) << "a button of a page below is drawn";
                }
        }
        Box banner;
        if (MeshBox(factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName), banner))
        {
            banner.what = "the achievement banner";
            pictures.push_back(banner);
        }
        for (const Drawn& text : texts)
            for (const Box& picture : pictures)
            {
                // The banner keeps to the places the pages give it: clear of the headings and
                // titles on wide windows; on narrower ones, and over the buttons, it may cover.
                const bool banner = picture.what == "the achievement banner";
                if (!banner || (text.page != -1 && !text.onPlate && w / h > 1.6f))
                {
                    EXPECT_FALSE(text.box.Overlaps(picture))
                        << "\"" << text.box.what << "\" over " << picture.what;
                }
            }
    }

    // Draws four frames and keeps the last as build/test-artifacts/<page>_<tag>.png.
    void KeepPicture(const std::string& page, const Shape& shape)
    {
        for (int frame = 0; frame < 4; ++frame)
            DrawnFrame();
        std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + page + "_" + shape.tag + ".png";
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());
    }
};
