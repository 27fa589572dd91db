#include "tests/levels/RaceFixture.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "levels/autogen/AutogenLevel.h"
#include "levels/autogen/LevelAutogen.h"
#include "tests/graphics/WindowedGraphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Generated tracks raced in the game's AutogenLevel, each seen from high above once the race
// has started, drawn by the real renderer.
class GeneratedTrackPictures : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartGraphics(graphics));
    }
    void TearDown() override
    {
        RaceFixture::TearDown();
        graphics.reset();
    }

    void Frame(bool drawn)
    {
        drive->Run(1);
        graphics->SetDrawing(drawn);
        testing::internal::CaptureStdout();
        graphics->VUpdate(1.0f / 60.0f);
        testing::internal::GetCapturedStdout();
        graphics->SetDrawing(true);
    }

    bool EnterRace(uint32_t seed)
    {
        auto* level = dynamic_cast<Vo::AutogenLevel*>(states->FindLevel("AutogenLevel"));
        if (!level)
            return false;
        level->GetGenerator().SetSeed(seed);
        level->GetGenerator().lengthToGenerate = 12;
        states->ChangeLevelTo("AutogenLevel");
        for (int frame = 0; frame < 300 && RaceState() != Vo::BaseLevel::RaceRacing; ++frame)
            Frame(false);
        return RaceState() == Vo::BaseLevel::RaceRacing;
    }

    std::unique_ptr<Vo::GraphicsManager_> graphics;
};

TEST_F(GeneratedTrackPictures, ThreeSeedsFromAbove)
{
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    for (uint32_t seed : {3u, 9u, 27u})
    {
        SCOPED_TRACE(seed);
        if (seed != 3u)
        {
            TearDown();
            SetUp();
        }
        UseWindowSize(*graphics, 640, 480);
        ASSERT_TRUE(EnterRace(seed));
        auto* level = dynamic_cast<Vo::AutogenLevel*>(Race());
        ASSERT_NE(level, nullptr);
        const std::vector<Vo::PlacedChunk>& placed = level->GetGenerator().GetPlacedChunks();
        ASSERT_EQ(placed.size(), 12u);
        Hx::Vec3 low = placed.front().position, high = low;
        for (const Vo::PlacedChunk& chunk : placed)
            for (const Hx::Vec3& p : {chunk.position, chunk.attachPosition})
            {
                low = Hx::Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = Hx::Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            }
        const Hx::Vec3 centre = (low + high) * 0.5f;
        const float extent = std::max(high.x - low.x, high.y - low.y);
        Hx::GameObject* eye = factory->CreateObject("DebugCamera");
        ASSERT_NE(eye, nullptr);
        eye->GetTransform().SetPos(centre + Hx::Vec3(0.0f, 0.0f, extent * 0.85f + 60.0f));
        eye->GetTransform().RotateToLookAt(centre, Hx::Vec3(0.0f, 1.0f, 0.0f));
        eye->Initialize(0);
        static_cast<Camera*>(eye->GetComponent(Camera::ComponentId))->Activate();
        Frame(true);
        const std::string path =
            std::string(TARVIC_ARTIFACT_DIR) + "/generated_track_" + std::to_string(seed) + ".png";
        ASSERT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());

        // Something stands in the view: the picture is no single colour.
        std::vector<uint8_t> pixels;
        unsigned wide = 0, tall = 0;
        ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, wide, tall));
        int differing = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            differing += std::abs(pixels[i] - pixels[0]) + std::abs(pixels[i + 1] - pixels[1]) +
                             std::abs(pixels[i + 2] - pixels[2]) >
                         24;
        EXPECT_GT(differing, static_cast<int>(wide * tall / 50)) << path;
        factory->DestroyGameObject(eye);
    }
}

} // namespace
