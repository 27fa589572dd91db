#include "graphics/animation/AnimBasic.h"
#include "graphics/animation/Armature.h"
#include "hexmoor/levels/LevelLayer.h"
#include "tests/graphics/SceneFixture.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The creatures level, looked at from close by its serpent, whose armature plays "wave".
class SkinnedScene : public SceneFixture
{
protected:
    void SetUp() override
    {
        factory.RegisterComponent("Armature", Hx::CID_Armature, new Hx::ComponentCreator<Armature>);
        factory.RegisterComponent("AnimBasic", Hx::CID_AnimBasic, new Hx::ComponentCreator<AnimBasic>);
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        testing::internal::CaptureStdout();
        Hx::LevelLayerFile* file = LoadLevel("Levels/creatures.xml");
        printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(file, nullptr) << printed;
        for (const Hx::LevelLayer* layer : file->GetLayers())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst())
                    if (auto* found = static_cast<Armature*>(object->GetComponent(Armature::ComponentId)))
                        armature = found;
        ASSERT_NE(armature, nullptr) << printed;
        const Hx::Vec3 middle = armature->GetOwner()->GetTransform().GetPos() + Hx::Vec3(0, 2, 0);
        MakeCamera(middle + Hx::Vec3(0, -3, 6), middle, 70.0f);
    }

    // The back buffer after a frame at the armature's current pose, kept as a picture.
    std::vector<uint8_t> Shot(const std::string& name)
    {
        Frame();
        std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + name;
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h);
        return pixels;
    }

    // Whether the pixel where the model point of the serpent lands is its green.
    bool GreenAt(const Hx::Vec3& model)
    {
        unsigned x = 0;
        unsigned y = 0;
        if (!Project(armature->GetOwner()->GetTransform().GetWorld().MultVec(model), x, y))
            return false;
        const Rgba colour = Pixel(x, y);
        return colour.size() == 4 && colour[1] > colour[0] + 20 && colour[1] > colour[2] + 20;
    }

    Armature* armature = nullptr;
    std::string printed;
};

TEST_F(SkinnedScene, TheSerpentShowsTwoPosesAtTwoTimes)
{
    ASSERT_TRUE(armature->IsPlayable()) << printed;
    ASSERT_EQ(armature->skinMatrices.size(), 4u);
    armature->time = 0.0f;
    armature->VUpdate(0.0f);
    // The exposure fades up from black at start: let it settle before judging colours.
    for (int frame = 0; frame < 24; ++frame)
        Frame(0.1f);
    const std::vector<uint8_t> straight = Shot("skinned-pose-straight.png");
    // Straight along +Y: the tail's middle lies on the body's line.
    EXPECT_TRUE(GreenAt(Hx::Vec3(0, 3.5f, 0.2f)));

    // A quarter second of "wave" at 8 frames per second: key 2, the body bent to one side.
    armature->VUpdate(0.25f);
    const std::vector<uint8_t> bent = Shot("skinned-pose-bent.png");
    EXPECT_FALSE(GreenAt(Hx::Vec3(0, 3.5f, 0.2f)));
    ASSERT_EQ(straight.size(), bent.size());
    size_t changed = 0;
    for (size_t i = 0; i < straight.size(); i += 4)
        if (std::abs(straight[i + 1] - bent[i + 1]) > 30)
            ++changed;
    EXPECT_GT(changed, straight.size() / 4 / 100);
}

} // namespace
