#include "graphics/animation/AnimBasic.h"
#include "graphics/components/RenderMesh.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayPlayer.h"
#include "levels/ReplayRecorder.h"
#include "physics/BodyRigid.h"
#include "tests/levels/ReplayWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class ReplayPlayback : public ::testing::Test
{
protected:
    Hx::GameObject* MakeRecorded(const std::string& replayName)
    {
        Hx::GameObject* object = world.factory.CreateGameObject();
        object->AddComponent(Vo::BodyRigid::ComponentId);
        auto* recorder =
            static_cast<Vo::ReplayRecorder*>(object->AddComponent(Vo::ReplayRecorder::ComponentId));
        recorder->replayObjectName = replayName;
        object->Initialize(0);
        return object;
    }

    static Vo::ReplayRecorder* RecorderOf(Hx::GameObject* object)
    {
        return MarkerWorld::Get<Vo::ReplayRecorder>(object);
    }

    // Loads the bytes as ghost replay 0 and plays it.
    Vo::ReplayLoadedFile* PlayGhost(const std::string& bytes)
    {
        folder.Write("ghost.TzGhostBin", bytes);
        if (!world.replays.LoadGhostFromFile("ghost.TzGhostBin", 1, 0))
            return nullptr;
        world.replays.PlayGhostReplays();
        return world.replays.GetGhostReplay(0);
    }

    TempFolder folder;
    ReplayWorld world{folder};
};

void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// One tick of 0.06 s samples each recorder: the body's orientation as it is, and the position
// extended back along its last physics step by h = (accumulator - tick time) / step. Without
// physics the accumulator is 0 and the step 0.005 s. The tick time runs whether or not the
// recording does: 0.07 s ticks once and keeps 0.01 s, two more frames bring it to 0.08 s at
// the sampled tick, so h = -16.
TEST_F(ReplayPlayback, ATickSamplesTheBodyAtTheTickStart)
{
    Hx::GameObject* car = MakeRecorded("Ghost");
    auto* body = MarkerWorld::Get<Vo::BodyRigid>(car);
    body->SetOrientation(Hx::Quat(0.6f, 0.0f, 0.8f, 0.0f));
    body->SetSavedPosition(Hx::Vec3(1.0f, 2.0f, 3.0f));
    body->SetPosition(Hx::Vec3(1.1f, 2.0f, 2.9f));
    world.Frame(0.07f);
    EXPECT_TRUE(world.replays.GetRecording().objectStates.empty()) << "nothing is sampled before the start";

    world.replays.StartRecording();
    world.Frame(0.04f);
    EXPECT_TRUE(world.replays.GetRecording().objectStates.empty());
    world.Frame(0.03f);
    const Vo::ReplayRecording& recording = world.replays.GetRecording();
    ASSERT_EQ(recording.objectStates.size(), 1u);
    // 17 x saved - 16 x current.
    ExpectNear(recording.objectStates[0].position, Hx::Vec3(-0.6f, 2.0f, 4.6f));
    EXPECT_EQ(recording.objectStates[0].orientation.w, 0.6f);
    EXPECT_EQ(recording.objectStates[0].orientation.y, 0.8f);
    ASSERT_EQ(recording.actions.size(), 2u);
    EXPECT_EQ(recording.actions[0].type, Vo::ReplayAction::Create);
    EXPECT_EQ(recording.actions[1].type, Vo::ReplayAction::Update);
    EXPECT_EQ(recording.tickEnds, std::vector<uint32_t>({2}));
}

// Slots are handed out in order and reused last-freed first; recorders of one replay name
// share its name entry. The recording stops by itself after the 8193rd tick.
TEST_F(ReplayPlayback, SlotsNamesAndTheTickLimit)
{
    Hx::GameObject* a = MakeRecorded("Ghost");
    MakeRecorded("Ghost");
    Hx::GameObject* c = MakeRecorded("Other");
    RecorderOf(a)->Sleep();
    RecorderOf(c)->Sleep();
    Hx::GameObject* d = MakeRecorded("Ghost");
    Hx::GameObject* e = MakeRecorded("Third");
    EXPECT_EQ(RecorderOf(d)->slot, 2);
    EXPECT_EQ(RecorderOf(e)->slot, 0);
    const Vo::ReplayRecording& recording = world.replays.GetRecording();
    EXPECT_EQ(recording.names, std::vector<std::string>({"Ghost", "Other", "Third"}));
    EXPECT_EQ(recording.creationNameIndices, std::vector<uint16_t>({0, 0, 1, 0, 2}));
    std::vector<std::pair<int, int>> actions;
    for (const Vo::ReplayAction& action : recording.actions)
        actions.emplace_back(action.type, action.slot);
    EXPECT_EQ(actions,
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {0, 2}, {0, 0}}));

    world.replays.StartRecording();
    for (int tick = 0; tick < 8192; ++tick)
        world.Frame(0.06f);
    EXPECT_EQ(world.replays.GetRecordingState(), Vo::ReplayManager_::RecordingRunning);
    world.Frame(0.06f);
    EXPECT_EQ(world.replays.GetRecordingState(), Vo::ReplayManager_::RecordingStopped);
    EXPECT_EQ(world.replays.GetRecordedTicks(), 8193u);
}

// A ghost with three samples A, B, C. The first step creates the object with A and B, and
// every frame places it between its last two samples by the share of the tick gone; the
// orientation is the normalised blend. After its last tick the replay finishes and the object
// stays where it was.
TEST_F(ReplayPlayback, PositionsBetweenTicksFollowTheRecordedSamples)
{
    const float s = 0.70710678f;
    Vo::ReplayLoadedFile* replay = PlayGhost(GhostBytes()
                                                 .U32(500001)
                                                 .U32(4)
                                                 .Action(0, 0)
                                                 .Action(2, 0)
                                                 .Action(2, 0)
                                                 .Action(2, 0)
                                                 .U32(3)
                                                 .U32(2)
                                                 .U32(3)
                                                 .U32(4)
                                                 .U32(1)
                                                 .U16(0)
                                                 .U32(3)
                                                 .State(1, 0, 0, 0, 0, 0, 0)
                                                 .State(s, 0, 0, s, 6, 0, 0)
                                                 .State(s, 0, 0, s, 6, 12, 0)
                                                 .U32(1)
                                                 .Name("Ghost")
                                                 .bytes);
    ASSERT_NE(replay, nullptr);
    world.Frame(0.06f);
    Hx::GameObject* ghost = replay->GetSlotObject(0);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetBlueprintName(), "Ghost");
    EXPECT_EQ(ghost->GetComponent(Vo::BodyRigid::ComponentId), nullptr) << "a ghost has no body";
    ExpectNear(ghost->GetTransform().GetLocalPos(), Hx::Vec3(0, 0, 0));

    world.Frame(0.03f);
    ExpectNear(ghost->GetTransform().GetLocalPos(), Hx::Vec3(3, 0, 0));
    // Half-way from no turn to a quarter turn about Z: an eighth of a turn.
    const Hx::Mtx33& orientation = ghost->GetTransform().GetOrient();
    EXPECT_NEAR(orientation.RowCol(0, 0), s, 1e-5f);
    EXPECT_NEAR(orientation.RowCol(0, 1), -s, 1e-5f);
    EXPECT_NEAR(orientation.RowCol(1, 0), s, 1e-5f);
    EXPECT_NEAR(orientation.RowCol(1, 1), s, 1e-5f);
    EXPECT_NEAR(orientation.RowCol(2, 2), 1.0f, 1e-5f);

    world.Frame(0.045f);
    ExpectNear(ghost->GetTransform().GetLocalPos(), Hx::Vec3(6, 3, 0));
    auto* player = MarkerWorld::Get<Vo::ReplayPlayer>(ghost);
    player->Interpolate(1.0f);
    ExpectNear(ghost->GetTransform().GetLocalPos(), Hx::Vec3(6, 12, 0));
    player->Interpolate(0.0f);
    ExpectNear(ghost->GetTransform().GetLocalPos(), Hx::Vec3(6, 0, 0));

    world.Frame(0.06f);
    EXPECT_EQ(replay->GetState(), Vo::ReplayLoadedFile::StateFinished);
    EXPECT_EQ(replay->GetSlotObject(0), ghost);
    ExpectNear(ghost->GetTransform().GetLocalPos(), Hx::Vec3(6, 0, 0));

    // A ghost takes its replay's colour: entry 0, (0.8, 0.619, 0.01) as bytes, 0.5 as 5.
    EXPECT_EQ(MarkerWorld::Get<RenderMesh>(ghost)->color1, 2u | 157u << 8 | 204u << 16 | 5u << 24);
}

// A frame of 0.5 s advances the replays by 0.1 s: one tick, 0.04 s kept. A replay of no ticks
// finishes on its first step and creates nothing.
TEST_F(ReplayPlayback, ALongFrameAdvancesOneTickAndAnEmptyReplayFinishes)
{
    Vo::ReplayLoadedFile* replay =
        PlayGhost(GhostBytes().U32(500001).U32(0).U32(0).U32(0).U32(0).U32(0).bytes);
    ASSERT_NE(replay, nullptr);
    world.Frame(0.5f);
    EXPECT_NEAR(world.replays.GetTickTime(), 0.04f, 1e-6f);
    EXPECT_EQ(replay->GetState(), Vo::ReplayLoadedFile::StateFinished);
    EXPECT_EQ(replay->GetPlayers().Count(), 0);
}

// An object destroyed by the recording and one created afterwards take the same slot, without
// a report; animation actions switch the object's animation; Restart destroys the objects and
// plays from the start again.
TEST_F(ReplayPlayback, DestroyedSlotsAreTakenAgainAndRestartRewinds)
{
    Vo::ReplayLoadedFile* replay = PlayGhost(GhostBytes()
                                                 .U32(500001)
                                                 .U32(7)
                                                 .Action(0, 0)
                                                 .Action(2, 0)
                                                 .Action(3, 0)
                                                 .Action(1, 0)
                                                 .Action(0, 0)
                                                 .Action(2, 0)
                                                 .Action(4, 0)
                                                 .U32(3)
                                                 .U32(2)
                                                 .U32(3)
                                                 .U32(7)
                                                 .U32(2)
                                                 .U16(0)
                                                 .U16(0)
                                                 .U32(2)
                                                 .State(1, 0, 0, 0, 1, 0, 0)
                                                 .State(1, 0, 0, 0, 2, 0, 0)
                                                 .U32(1)
                                                 .Name("Ghost")
                                                 .bytes);
    ASSERT_NE(replay, nullptr);
    CaptureStderr();
    world.Frame(0.06f);
    Hx::GameObject* first = replay->GetSlotObject(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(MarkerWorld::Get<AnimBasic>(first)->forward);
    const Hx::GameObjectHandle firstHandle = first->GetHandle();
    world.Frame(0.06f);
    EXPECT_EQ(firstHandle.get(), nullptr) << "destroyed";
    Hx::GameObject* second = replay->GetSlotObject(0);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(MarkerWorld::Get<AnimBasic>(second)->forward);
    EXPECT_EQ(MarkerWorld::Get<Vo::ReplayPlayer>(second)->currentState.position.x, 2.0f);
    EXPECT_EQ(GetCapturedStderr(), "") << "no Object ID Mismatch";

    world.replays.RestartGhostReplays();
    world.Frame(0.0f);
    EXPECT_EQ(replay->GetState(), Vo::ReplayLoadedFile::StateReady);
    EXPECT_EQ(replay->GetPlayers().Count(), 0);
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    world.replays.PlayGhostReplays();
    world.Frame(0.06f);
    ASSERT_NE(replay->GetSlotObject(0), nullptr);
    EXPECT_EQ(MarkerWorld::Get<Vo::ReplayPlayer>(replay->GetSlotObject(0))->currentState.position.x, 1.0f);
}

// A failed run replays the recording from blueprints with "S" appended, keeps their own
// colour, and names its car to the replay system. Runs under 50 actions are not kept; the
// 21st and later failed runs take the 20th place.
TEST_F(ReplayPlayback, FailedRunsReplayTheirTwinBlueprints)
{
    MakeRecorded("Ghost");
    world.replays.StartRecording();
    for (int tick = 0; tick < 48; ++tick)
        world.Frame(0.06f);
    ASSERT_EQ(world.replays.GetRecording().actions.size(), 49u);
    world.replays.SaveFailedRun();
    EXPECT_EQ(world.replays.GetNumFailedReplays(), 0u);
    world.Frame(0.06f);
    world.replays.SaveFailedRun();
    ASSERT_EQ(world.replays.GetNumFailedReplays(), 1u);
    EXPECT_EQ(world.replays.GetFailedReplay(0)->GetData().names, std::vector<std::string>({"GhostS"}));

    world.replays.PlayFailedReplays();
    world.Frame(0.06f);
    Hx::GameObject* car = world.replays.GetFailedReplayCar(0);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetBlueprintName(), "GhostS");
    Hx::GameObject* plain = world.factory.CreateObject("GhostS");
    EXPECT_EQ(MarkerWorld::Get<RenderMesh>(car)->color1, MarkerWorld::Get<RenderMesh>(plain)->color1)
        << "the failed-run car keeps its blueprint's colour";
    plain->Destroy();
    EXPECT_TRUE(world.replays.IsFailedReplayPlaying(0));

    for (int run = 1; run < 25; ++run)
    {
        world.Frame(0.06f);
        world.replays.SaveFailedRun();
    }
    EXPECT_EQ(world.replays.GetNumFailedReplays(), 20u);
    EXPECT_EQ(world.replays.GetFailedReplay(19)->GetData().actions.size(),
              world.replays.GetRecording().actions.size());
    EXPECT_LT(world.replays.GetFailedReplay(18)->GetData().actions.size(),
              world.replays.GetRecording().actions.size());
    EXPECT_EQ(world.replays.GetFailedReplayCar(0), nullptr) << "saving restarts every failed run";
}

} // namespace
