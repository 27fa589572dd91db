#include "tests/levels/display/DrawnRace.h"

#include "devtools/LevelEditor.h"
#include "graphics/components/Camera.h"
#include "levels/autogen/AutogenLevel.h"
#include "levels/autogen/LevelAutogen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Generated tracks raced in the game's AutogenLevel, laid by the level editor's generator, each
// seen from high above once the race has started.
class GeneratedTrackPictures : public DrawnRace
{
protected:
    void SetUp() override
    {
        DrawnRace::SetUp();
        editor = std::make_unique<Vo::LevelEditor>();
        editor->VInitialize();
    }
    void TearDown() override
    {
        editor.reset();
        DrawnRace::TearDown();
    }

    bool EnterRace(uint32_t seed)
    {
        Vo::LevelAutogen* generator = Vo::LevelEditor::GetGenerator();
        if (!generator)
            return false;
        generator->SetSeed(seed);
        generator->lengthToGenerate = 12;
        states->ChangeLevelTo("AutogenLevel");
        for (int frame = 0; frame < 300 && RaceState() != Vo::BaseLevel::RaceRacing; ++frame)
            Frame(false);
        return RaceState() == Vo::BaseLevel::RaceRacing;
    }

    std::unique_ptr<Vo::LevelEditor> editor;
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
        ASSERT_NE(dynamic_cast<Vo::AutogenLevel*>(Race()), nullptr);
        const std::vector<Vo::PlacedChunk>& placed = Vo::LevelEditor::GetGenerator()->GetPlacedChunks();
        ASSERT_EQ(placed.size(), 12u);
        Hx::Vec3 low = placed.front().position, high = low;
        for (const Vo::PlacedChunk& chunk : placed)
            for (const Hx::Vec3& p : {chunk.position, chunk.attachPosition})
            {
                low = Hx::Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = Hx::Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            }
        const Hx::Vec3 centre = (low + high) * 0.5f;
        // High enough that the whole track fits the 70 degree view at 4:3 with a margin, with the
        // fog pushed past the ground, as a map of the track shows it; the exposure settles on
        // the view over a second, as it does after any cut.
        const float halfTanY = std::sqrt(0.75f) * std::tan(35.0f * 3.14159265f / 180.0f);
        const float height =
            1.15f * std::max((high.y - low.y) * 0.5f / halfTanY, (high.x - low.x) * 0.5f / (halfTanY / 0.75f)) +
            60.0f;
        graphics->fogNear = height;
        graphics->fogFar = height + 4000.0f;
        graphics->skyFar = height + 4000.0f;
        Hx::GameObject* eye = factory->CreateObject("DebugCamera");
        ASSERT_NE(eye, nullptr);
        eye->GetTransform().SetPos(centre + Hx::Vec3(0.0f, 0.0f, height));
        eye->GetTransform().RotateToLookAt(centre, Hx::Vec3(0.0f, 1.0f, 0.0f));
        eye->Initialize(0);
        static_cast<Camera*>(eye->GetComponent(Camera::ComponentId))->Activate();
        for (int frame = 0; frame < 60; ++frame)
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
