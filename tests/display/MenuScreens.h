#pragma once
#include "frontend/MenuManager_.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Light.h"
#include "graphics/components/StaticMesh.h"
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

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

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
