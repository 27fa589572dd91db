#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/RaceFixture.h"

#include "physics/BodyRigid.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace
{

namespace fs = std::filesystem;

// The race on a copy of the data tree whose tarvic.ini says "PlayCountdown=false": every
// folder of content/ is linked but config/, which holds that ini and the real core_config.
class RaceWithoutCountdown : public RaceFixture
{
protected:
    void SetUp() override
    {
        home = fs::current_path();
        tree.emplace(home, std::initializer_list<const char*>{"config"});
        fs::create_symlink(home / "config" / "core_config.ini", tree->root / "config" / "core_config.ini");
        std::ofstream(tree->root / "config" / "tarvic.ini") << "[Cheats]\nPlayCountdown=false\n";
        fs::current_path(tree->root);
        RaceFixture::SetUp();
    }
    void TearDown() override
    {
        RaceFixture::TearDown();
        fs::current_path(home);
        tree.reset();
    }

    fs::path home;
    std::optional<LinkedDataTree> tree;
};

// Without the countdown the race starts once the intro car has driven out of the start
// tunnel: the car takes over where the intro car stands, and no countdown number shows.
TEST_F(RaceWithoutCountdown, RaceStartsWhenTheIntroCarIsOutOfTheTunnel)
{
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 10));
    const int countdownFrame = drive->GetFrame();
    Hx::Vec3 introCarAtStart;
    bool sawCountdownObject = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const char* name : {"countdown_3", "countdown_2", "countdown_1", "countdown_tarvic"})
                sawCountdownObject = sawCountdownObject || factory->GetGameObject(name);
            if (const Hx::GameObject* intro = Car()->tunnelCar.get())
                introCarAtStart = const_cast<Hx::GameObject*>(intro)->GetTransform().GetPos();
            return RaceState() == Vo::BaseLevel::RaceRacing;
        },
        600));
    EXPECT_FALSE(sawCountdownObject);
    // The intro car drives its progress from 0 to 1 at 0.217 a second.
    EXPECT_NEAR((drive->GetFrame() - countdownFrame) / 60.0, 1.0 / 0.217, 0.2);
    EXPECT_EQ(Car()->GetState(), CarLogic::StateDriving);
    EXPECT_EQ(Car()->tunnelCar.get(), nullptr);
    const Hx::Vec3 carAtStart = Car()->GetBody()->GetPosition();
    EXPECT_NEAR(carAtStart.x, introCarAtStart.x, 0.5f);
    EXPECT_NEAR(carAtStart.y, introCarAtStart.y, 0.5f);
    ASSERT_TRUE(DriveIntoEndTunnel());
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFinished);
}

} // namespace
