#include "tests/levels/RaceFixture.h"

#include "frontend/UserFolders.h"
#include "gamecore/CurrentCarName.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "levels/ChallengeLevel.h"
#include "levels/FailedRunCameraLogic.h"
#include "levels/GhostFile.h"
#include "levels/GhostFileStem.h"
#include "levels/LevelVariable.h"
#include "levels/PlayerName.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayManager_.h"
#include "physics/BodyRigid.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace
{

// Where a replay's object in slot 0 must stand now, worked out from its recording alone: the
// last two states the slot's current object received in the ticks played so far, blended by
// the share of the tick gone. None while the slot has no object with a state.
std::optional<Hx::Vec3> ExpectedPosition(const Vo::ReplayLoadedFile& replay, float tickTime)
{
    const Vo::ReplayRecording& data = replay.GetData();
    if (replay.GetTickIndex() < 2)
        return std::nullopt;
    const uint32_t played = data.tickEnds[replay.GetTickIndex() - 1];
    size_t states = 0;
    size_t ofObject = 0;
    for (uint32_t i = 0; i < played; ++i)
    {
        const Vo::ReplayAction& action = data.actions[i];
        if (action.type == Vo::ReplayAction::Create && action.slot == 0)
            ofObject = 0;
        if (action.type == Vo::ReplayAction::Update)
        {
            ++states;
            ofObject += action.slot == 0;
        }
    }
    if (ofObject == 0)
        return std::nullopt;
    const Hx::Vec3& current = data.objectStates[states - 1].position;
    const Hx::Vec3& previous = ofObject > 1 ? data.objectStates[states - 2].position : current;
    const float t = tickTime / Vo::ReplayManager_::TickLength;
    return previous * (1.0f - t) + current * t;
}

// The race with its ghost files in a data folder of its own.
class GhostRace : public RaceFixture
{
protected:
    void SetUp() override
    {
        dataHome = MadeTemporaryFolder();
        const char* previous = std::getenv("XDG_DATA_HOME");
        previousDataHome = previous ? previous : "";
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        RaceFixture::SetUp();
        folders.SetUp();
        // Story mode races without ghosts.
        Vo::InStoryMode.Set("0");
    }
    void TearDown() override
    {
        Vo::InStoryMode.Set("1");
        RaceFixture::TearDown();
        std::filesystem::remove_all(dataHome);
        if (previousDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    }

    static Vo::ReplayManager_& Replays() { return *Vo::ReplayManager_::GetInstance(); }

    // The local ghost of the first place of the current level, as the race loads it.
    std::string FirstGhostPath() const
    {
        return GhostFileStem(folders.GetPath(Vo::UserFolder_ScoreDataRoot) + "Local/",
                             levels.GetCurrentLevelData()->fileKey) +
               "0.TzGhostBin";
    }

    // Checks every object a playing replay shows against its recording; how many it checked.
    int CheckReplayPositions(const Vo::ReplayLoadedFile& replay)
    {
        if (replay.GetState() != Vo::ReplayLoadedFile::StatePlaying)
            return 0;
        Hx::GameObject* object = replay.GetSlotObject(0);
        const std::optional<Hx::Vec3> expected = ExpectedPosition(replay, Replays().GetTickTime());
        if (!object || !expected)
            return 0;
        const Hx::Vec3 apart = object->GetTransform().GetLocalPos() - *expected;
        EXPECT_LT(apart.Length(), 0.1f) << "tick " << replay.GetTickIndex();
        EXPECT_EQ(object->GetComponent(Vo::BodyRigid::ComponentId), nullptr) << "a replayed car has no body";
        return 1;
    }

    Vo::UserFolders folders;
    std::string dataHome;
    std::string previousDataHome;
};

// The first race is recorded from its start and kept as the level's first local ghost; the
// second race on the same level file loads it and shows its car within 0.1 of the recorded
// path at every frame, from the start to the finish.
TEST_F(GhostRace, TheSecondRaceShowsTheFirstRacesGhost)
{
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    EXPECT_EQ(Replays().GetRecordingState(), Vo::ReplayManager_::RecordingRunning);
    ASSERT_TRUE(DriveIntoEndTunnel());
    EXPECT_EQ(Replays().GetRecordingState(), Vo::ReplayManager_::RecordingStopped);
    const std::string ghostPath = FirstGhostPath();
    std::filesystem::create_directories(std::filesystem::path(ghostPath).parent_path());
    ASSERT_TRUE(Replays().SaveReplayToFile(ghostPath));
    const uint32_t recordedTicks = Replays().GetRecordedTicks();
    EXPECT_GT(recordedTicks, 30u);

    ASSERT_TRUE(AcceptAndContinue());
    ASSERT_TRUE(RunUntil([this] { return levels.GetCurrentLevel() == 1 && RaceState() == 1; }, 600));
    // The test level keeps no score table, so no row owns the ghost and the race loads none;
    // loaded as the race's own would be, before its start, it plays from the start.
    ASSERT_EQ(Replays().GetNumGhostReplays(), 0u);
    ASSERT_TRUE(Replays().LoadGhostFromFile(ghostPath, Vo::ScoreCategory_Local, 0));
    ASSERT_EQ(Replays().GetNumGhostReplays(), 1u);
    const Vo::ReplayLoadedFile& ghost = *Replays().GetGhostReplay(0);
    EXPECT_EQ(ghost.GetState(), Vo::ReplayLoadedFile::StateReady);
    EXPECT_EQ(ghost.GetData().names, std::vector<std::string>({"CarGhost"}));
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));

    int checked = 0;
    float farthestFromCar = 0.0f;
    bool tagChecked = false;
    while (RaceState() == Vo::BaseLevel::RaceRacing && checked < 2000)
    {
        drive->Run(1);
        checked += CheckReplayPositions(ghost);
        if (Hx::GameObject* shown = ghost.GetSlotObject(0); shown && RaceState() == Vo::BaseLevel::RaceRacing)
        {
            EXPECT_EQ(shown->GetBlueprintName(), "CarGhost");
            if (!tagChecked)
            {
                // The test level keeps no score table, so its ghost has no initials: "???", in a
                // shade 0.2 lighter than the ghost's colour.
                const auto* tag =
                    static_cast<Vo::PlayerName*>(shown->GetComponent(Vo::PlayerName::ComponentId));
                Hx::GameObject* label = tag ? tag->GetLabelObject() : nullptr;
                ASSERT_NE(label, nullptr);
                const auto* text = static_cast<Text*>(label->GetComponent(Text::ComponentId));
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->text, "???");
                const Hx::Vec4& colour = Replays().GetGhostColor(0);
                EXPECT_FLOAT_EQ(text->color.x, colour.x + 0.2f);
                EXPECT_FLOAT_EQ(text->color.y, colour.y + 0.2f);
                EXPECT_FLOAT_EQ(text->color.z, colour.z + 0.2f);
                // The ghost car, body and lamps, is drawn see-through in the first entry of the
                // colour table, whose fourth component, 0.5, is its opacity.
                const auto* mesh = static_cast<RenderMesh*>(shown->GetComponent(RenderMesh::ComponentId));
                ASSERT_NE(mesh, nullptr);
                EXPECT_EQ(mesh->materialNames, std::vector<std::string>({"ghost", "ghost"}));
                EXPECT_FLOAT_EQ(colour.w, 0.5f);
                EXPECT_NEAR(RenderMesh::UnpackColor(mesh->color1).w, 0.5f, 1e-6f);
                tagChecked = true;
            }
            const float apart =
                (shown->GetTransform().GetLocalPos() - Car()->GetBody()->GetPosition()).Length();
            farthestFromCar = std::max(farthestFromCar, apart);
        }
    }
    EXPECT_GT(checked, static_cast<int>(recordedTicks) * 3 / 2) << "the ghost was checked through the race";
    EXPECT_TRUE(tagChecked);
    // The same input drives the same race: the ghost runs with the car, its samples taken at
    // the start of a tick and shown a tick later, so at most two ticks behind at the car's top
    // speed of 40.
    EXPECT_LT(farthestFromCar, 2 * Vo::ReplayManager_::TickLength * 40.0f);
}

// Two runs of the challenge end in wrecks and restart the level, each kept as a failed run;
// after the third run's finish the failed runs, the two wrecks and the finished run, replay
// in the failed-run camera with their failed-run cars on their recorded paths.
TEST_F(GhostRace, TheChallengeReplaysBothWrecksAfterTheFinish)
{
    StartLevel(2, "race_gas.txt");
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 600));
        ASSERT_NE(dynamic_cast<Vo::ChallengeLevel*>(Race()), nullptr);
        ASSERT_TRUE(drive->Load("1 key_W\n240 key_W key_BACK\n242 key_W\n"));
        ASSERT_TRUE(RunUntil([this] { return Car() && Car()->GetState() == CarLogic::StateWrecked; }, 300));
        ASSERT_TRUE(
            RunUntil([this] { return states->GetCurrentLevel()->GetName() == "LevelRestarterLevel"; }, 300));
        EXPECT_EQ(Replays().GetNumFailedReplays(), static_cast<unsigned>(attempt + 1));
    }
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 600));
    // Each restart set the race up again with the player's car as the one the hazards watch.
    EXPECT_EQ(Vo::CurrentCarName::Get(), "Car");
    ASSERT_TRUE(drive->Load("1 key_W\n"));
    ASSERT_TRUE(DriveIntoEndTunnel());
    // The challenge shows its failed runs while the player reads the results; with no menu
    // system published the race waits there.
    {
        MenuManager_ none;
    }
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceResultsShown; }, 300));
    drive->Run(1);
    ASSERT_EQ(Replays().GetNumFailedReplays(), 3u);
    for (unsigned i = 0; i < 2; ++i)
    {
        const Vo::ReplayRecording& wreck = Replays().GetFailedReplay(i)->GetData();
        EXPECT_EQ(wreck.names, std::vector<std::string>({"CarGhostS"}));
        EXPECT_GT(wreck.objectStates.size(), 60u);
    }

    // The level's failed-run camera plays them: the most recent first, then from the oldest on,
    // each restarting all three, and follows the shown run's car under the name "ReplayCar".
    Hx::GameObject* cameraObject = G::Factory->GetGameObject("FailedRunCamera");
    ASSERT_NE(cameraObject, nullptr);
    const auto* camera = static_cast<Vo::FailedRunCameraLogic*>(
        cameraObject->GetComponent(Vo::FailedRunCameraLogic::ComponentId));
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->ghostFlag);
    std::vector<unsigned> shown;
    int followed = 0;
    int checked[3] = {};
    for (int frame = 0; frame < 6000 && shown.size() < 4; ++frame)
    {
        drive->Run(1);
        for (unsigned i = 0; i < 3; ++i)
            checked[i] += CheckReplayPositions(*Replays().GetFailedReplay(i));
        if (camera->state != Vo::FailedRunCameraLogic::StateFollow)
            continue;
        if (shown.empty() || shown.back() != camera->runIndex)
        {
            shown.push_back(camera->runIndex);
            followed = 0;
        }
        Hx::GameObject* car = Replays().GetFailedReplayCar(camera->runIndex);
        ASSERT_NE(car, nullptr);
        // A failed run's car is drawn see-through at the failed runs' opacity of 0.25, which
        // the packed colour keeps in tenths: int(10 x 0.25) = 2, an opacity of 0.2.
        const auto* mesh = static_cast<RenderMesh*>(car->GetComponent(RenderMesh::ComponentId));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->materialNames, std::vector<std::string>({"ghost", "ghost"}));
        EXPECT_NEAR(RenderMesh::UnpackColor(mesh->color1).w, 0.2f, 1e-6f);
        EXPECT_EQ(G::Factory->GetGameObject("ChaseCam"), cameraObject);
        // A wrecked run's recording ends by destroying its car, which drops the name early.
        if (followed == 20)
        {
            EXPECT_EQ(G::Factory->GetGameObject("ReplayCar"), car) << "run " << camera->runIndex;
            EXPECT_EQ(Vo::CurrentCarName::Get(), "ReplayCar");
        }
        // Each run opens with the camera snapped behind its car, 9 back (the leash) and 2.5 up:
        // |(9, 2.5)| = 9.341 away. Following, it closes 30% of the gap beyond the leash a frame,
        // and a car at 40 per second drags it about 1.6 further.
        const float distance =
            (cameraObject->GetTransform().GetPos() - car->GetTransform().GetPos()).Length();
        if (followed == 0)
        {
            EXPECT_NEAR(distance, 9.341f, 0.01f) << "run " << camera->runIndex;
        }
        if (++followed > 20)
        {
            EXPECT_LT(distance, 13.0f) << "run " << camera->runIndex << " frame " << frame;
        }
    }
    EXPECT_EQ(shown, std::vector<unsigned>({2, 0, 1, 2}));
    for (int count : checked)
        EXPECT_GT(count, 60);
}

} // namespace
