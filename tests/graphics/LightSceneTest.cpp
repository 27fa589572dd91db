#include "graphics/components/Light.h"
#include "hexmoor/levels/LevelLayer.h"
#include "tests/graphics/SceneFixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The lights level: five kinds of light in a dark room, and a bright yard behind it.
class LightScene : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        file = LoadLevel("Levels/lights.xml");
        loading = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        ASSERT_NE(file, nullptr) << loading;
        for (const Hx::LevelLayer* layer : file->GetLayers())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst())
                    if (Light* light = static_cast<Light*>(object->GetComponent(Light::ComponentId)))
                        lights.push_back(light);
        MakeCamera(Hx::Vec3(0, -40, 35), Hx::Vec3(0, 0, 0), 75.0f);
    }

    // Bloom spreads a glow past what a light reaches, and the fog's colour brightens or darkens
    // with the exposure that the light changes: reach is judged on the light alone.
    void WithoutBloomAndFog()
    {
        graphics->bloomEnabled = false;
        graphics->fogColor.w = 0.0f;
    }

    // The room's light of the kind (the yard's point light stands behind the back wall).
    Light* OfKind(int kind) const
    {
        for (Light* light : lights)
            if (light->GetKind() == kind && light->GetOwner()->GetTransform().GetPos().y < 8.0f)
                return light;
        return nullptr;
    }

    // Only the given light is switched on (none for null).
    void OnlyOn(const Light* chosen)
    {
        for (Light* light : lights)
            light->visible = light == chosen;
    }

    // The brightest channel of the back buffer where the floor point lands.
    int Brightness(const Hx::Vec3& point)
    {
        unsigned x = 0;
        unsigned y = 0;
        if (!Project(point, x, y))
            return -1;
        const Rgba pixel = Pixel(x, y);
        return pixel.empty() ? -1 : *std::max_element(pixel.begin(), pixel.begin() + 3);
    }

    void Keep(const std::string& name)
    {
        std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + name;
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());
    }

    Hx::LevelLayerFile* file = nullptr;
    std::vector<Light*> lights;
    std::string loading;
};

TEST_F(LightScene, TheLevelLoadsEveryKindQuietly)
{
    EXPECT_EQ(loading.find("arning"), std::string::npos) << loading;
    EXPECT_EQ(lights.size(), 6u);
    EXPECT_EQ(graphics->lightList.Count(), 6);
    for (int kind = Light::Point; kind <= Light::Quad; ++kind)
        EXPECT_NE(OfKind(kind), nullptr) << kind;
    const std::string printed = Frame() + Frame();
    EXPECT_EQ(printed.find("wasn't Registered"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("failed"), std::string::npos) << printed;
    Keep("lights.png");
}

// Each light on its own lights the floor it reaches; the floor beyond its reach stays as dark
// as with every light off.
TEST_F(LightScene, EachKindLightsWhatItReachesAndNothingBeyond)
{
    WithoutBloomAndFog();
    OnlyOn(nullptr);
    Frame();
    Frame();
    const struct
    {
        int kind;
        const char* picture;
        Hx::Vec3 reached;
        Hx::Vec3 beyond;
    } cases[] = {
        {Light::Point, "light-point.png", {-32, -2, 0}, {-22.5f, -2, 0}},
        // Inside the cone, then outside it though nearer than the far distance.
        {Light::Spot, "light-spot.png", {-16, -1, 0}, {-10, -1, 0}},
        // Along the tube past where a point light of the same reach would end.
        {Light::Tube, "light-tube.png", {0, -5, 0}, {6, -2, 0}},
        // Beside the panel past where a point light of the same reach would end.
        {Light::Quad, "light-quad.png", {20.5f, -0.5f, 0}, {23, -0.5f, 0}},
    };
    std::vector<int> dark;
    for (const auto& c : cases)
        for (const Hx::Vec3& point : {c.reached, c.beyond})
        {
            dark.push_back(Brightness(point));
            ASSERT_GE(dark.back(), 0) << "off screen";
        }
    size_t at = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.picture);
        Light* light = OfKind(c.kind);
        ASSERT_NE(light, nullptr);
        OnlyOn(light);
        Frame();
        Frame();
        Keep(c.picture);
        EXPECT_GT(Brightness(c.reached), dark[at] + 20);
        EXPECT_LE(Brightness(c.beyond), dark[at + 1] + 2);
        at += 2;
    }
}

TEST_F(LightScene, TheSunLightsEverywhereAndTheRoomIsDarkWithoutLights)
{
    OnlyOn(nullptr);
    Frame();
    Frame();
    const int darkLeft = Brightness({-32, -2, 0});
    const int darkRight = Brightness({32, -2, 0});
    EXPECT_LT(darkLeft, 16);
    EXPECT_LT(darkRight, 16);
    OnlyOn(OfKind(Light::Sun));
    Frame();
    Frame();
    EXPECT_GT(Brightness({-32, -2, 0}), darkLeft + 4);
    EXPECT_GT(Brightness({32, -2, 0}), darkRight + 4);
}

// The volume's far side still draws when the camera stands inside the volume.
TEST_F(LightScene, ALightStillLightsWithTheCameraInsideItsVolume)
{
    MakeCamera(Hx::Vec3(-32, -4, 3), Hx::Vec3(-32, 0, 0));
    OnlyOn(nullptr);
    Frame();
    Frame();
    const int dark = Brightness({-32, -1, 0});
    OnlyOn(OfKind(Light::Point));
    Frame();
    Frame();
    Keep("light-inside.png");
    EXPECT_GT(Brightness({-32, -1, 0}), dark + 20);
}

// A group of three is drawn instanced: each light from its own record.
TEST_F(LightScene, InstancedLightsEachLightTheirOwnFloor)
{
    WithoutBloomAndFog();
    OnlyOn(nullptr);
    Frame();
    Frame();
    const Hx::Vec3 under[] = {{-24, -4, 0}, {-8, -4, 0}, {8, -4, 0}};
    const Hx::Vec3 between(-16, -4, 0);
    std::vector<int> dark;
    for (const Hx::Vec3& point : under)
        dark.push_back(Brightness(point));
    const int darkBetween = Brightness(between);
    for (const Hx::Vec3& point : under)
        MakeLight(Light::Point, point + Hx::Vec3(0, 0, 2))->SetAttenuation(1.0f, 4.0f);
    Frame();
    Frame();
    Keep("lights-instanced.png");
    EXPECT_EQ(graphics->GetMaterialLibrary()
                  .GetPassQueue(graphics->GetMaterialLibrary().FindPass("Light"))
                  ->at("light_pointlight_point.fxlightsphere.msh")
                  .size(),
              5u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(Brightness(under[i]), dark[i] + 20) << i;
    EXPECT_LE(Brightness(between), darkBetween + 2);
}

} // namespace
