#include "tools/ghosts/RivalRun.h"
#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using Vo::ReplayAction;
using Vo::ReplayRecording;
using Vo::RivalRun;

// A road 22 wide along +Y: 300, a gap of 30 and 300 more. The recorded car drives its middle at
// 30 m/s (1.8 a tick), 0.7 over the road, and flies the gap on an arc 3 high at its top; at
// tick 100 of its drive its wings open. Its first tick makes the car, drops it and makes it again, as the
// game's recorder does at the race start, and the car is dropped after the last tick.
class RivalRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Vo::TrackSource source;
        std::string error;
        ASSERT_TRUE(source.Parse("width 22\nstraight 300\ngap 30 0\nstraight 300\n", "test", error)) << error;
        ASSERT_TRUE(sweep.Build(source.GetPieces(), error)) << error;
        recorded = Record(0);
    }

    // The run, stuck at 150 for `stuck` ticks on the way.
    static ReplayRecording Record(int stuck)
    {
        ReplayRecording run;
        run.names = {"CarGhost"};
        run.creationNameIndices = {0, 0};
        run.actions = {{ReplayAction::Create, 3}, {ReplayAction::Destroy, 3}, {ReplayAction::Create, 3}};
        for (int j = 0; j < Ticks + stuck; ++j)
        {
            if (j == 100 + stuck)
                run.actions.push_back({ReplayAction::AnimationForward, 3});
            const float y = j * 1.8f < 150.0f ? j * 1.8f : std::max(150.0f, (j - stuck) * 1.8f);
            const float over = y > 300.0f && y < 330.0f ? (y - 300.0f) * (330.0f - y) / 75.0f : 0.0f;
            run.actions.push_back({ReplayAction::Update, 3});
            run.objectStates.push_back({Hx::Quat(), Hx::Vec3(0.0f, y, 0.7f + over)});
            run.tickEnds.push_back(static_cast<uint32_t>(run.actions.size()));
        }
        run.actions.push_back({ReplayAction::Destroy, 3});
        return run;
    }

    // The rival's states in order, with the number of updates before each other action.
    static std::vector<Hx::Vec3> Positions(const ReplayRecording& run)
    {
        std::vector<Hx::Vec3> positions;
        for (const Vo::ReplayObjectState& state : run.objectStates)
            positions.push_back(state.position);
        return positions;
    }

    static constexpr int Ticks = 350;
    static constexpr float Tick = RivalRun::Tick;
    Vo::TrackSweep sweep;
    ReplayRecording recorded;
};

// A rival 3 s slower in the right lane: it starts where the recorded car started, has its 9 of
// room to the right by the time it is under way, turned the way it moves while it moves across,
// reaches the recorded car's last place 3 s after it did (the recording ends at 350 ticks,
// 21 s) and takes the 1 s the recorded car flew over the gap. The wings open where the
// recorded car's did, later; after the end it drives on 25 into the end tunnel and is gone.
TEST_F(RivalRunTest, ARivalDrivesItsOwnLaneAtItsOwnPace)
{
    const Vo::RoadStations road(sweep, 40.0f, 40.0f);
    ReplayRecording run;
    std::string error;
    ASSERT_TRUE(RivalRun::Make(recorded, road, {}, {1.0f, 1.0f, 3.0f}, run, error)) << error;
    EXPECT_EQ(run.names, recorded.names);
    EXPECT_EQ(run.creationNameIndices, recorded.creationNameIndices);
    ASSERT_GE(run.actions.size(), 4u);
    EXPECT_EQ(run.actions[0].type, ReplayAction::Create);
    EXPECT_EQ(run.actions[1].type, ReplayAction::Destroy);
    EXPECT_EQ(run.actions[2].type, ReplayAction::Create);
    EXPECT_EQ(run.tickEnds.size(), run.objectStates.size());
    EXPECT_EQ(run.tickEnds.back(), run.actions.size());
    EXPECT_EQ(run.actions.back().type, ReplayAction::Destroy);
    for (const ReplayAction& action : run.actions)
        EXPECT_EQ(action.slot, 3);

    const std::vector<Hx::Vec3> at = Positions(run);
    EXPECT_NEAR(at.front().x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.front().y, 0.0f, 1e-4f);
    const auto lastPlace =
        std::find_if(at.begin(), at.end(), [](const Hx::Vec3& p) { return p.y >= 1.8f * 349 - 1e-3f; });
    ASSERT_NE(lastPlace, at.end());
    EXPECT_NEAR(static_cast<float>(lastPlace - at.begin() + 1) * Tick, 21.0f + 3.0f, Tick);
    const long flying =
        std::count_if(at.begin(), at.end(), [](const Hx::Vec3& p) { return p.y > 300.0f && p.y < 330.0f; });
    EXPECT_NEAR(static_cast<float>(flying) * Tick, 1.0f, 2.0f * Tick);
    float highest = 0.0f;
    for (const Hx::Vec3& p : at)
    {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 9.0f + 1e-4f);
        highest = std::max(highest, p.z);
    }
    EXPECT_NEAR(highest, 3.7f, 0.05f);
    EXPECT_NEAR(at[static_cast<size_t>(200.0f / 1.8f)].x, 9.0f, 1e-3f);
    EXPECT_GE(at.back().y, 630.0f + RivalRun::IntoTunnel);
    EXPECT_LT(at.back().y, 630.0f + RivalRun::IntoTunnel + 1.8f);

    // Fanning out to the right it heads right of +Y; on its lane it heads straight on.
    const Hx::Mtx33 turning =
        Hx::Quat::ToMtx33(run.objectStates[static_cast<size_t>(25.0f / 1.8f)].orientation);
    EXPECT_GT(turning.GetColumn(1).x, 0.05f);
    const Hx::Mtx33 straight =
        Hx::Quat::ToMtx33(run.objectStates[static_cast<size_t>(200.0f / 1.8f)].orientation);
    EXPECT_NEAR(straight.GetColumn(1).x, 0.0f, 1e-4f);

    size_t updates = 0;
    for (const ReplayAction& action : run.actions)
    {
        if (action.type == ReplayAction::AnimationForward)
            break;
        updates += action.type == ReplayAction::Update ? 1 : 0;
    }
    ASSERT_LT(updates, at.size());
    EXPECT_GT(updates, 100u);
    EXPECT_NEAR(at[updates].y, 1.8f * 100.0f, 1.8f);
}

// With no time to lose and the recorded line for a lane, the rival is the recorded run up to
// its end, then drives on into the tunnel.
TEST_F(RivalRunTest, RowZeroIsTheRecordedRun)
{
    const Vo::RoadStations road(sweep, 40.0f, 40.0f);
    ReplayRecording run;
    std::string error;
    ASSERT_TRUE(RivalRun::Make(recorded, road, {}, {0.0f, 1.0f, 0.0f}, run, error)) << error;
    ASSERT_GT(run.objectStates.size(), recorded.objectStates.size());
    for (size_t j = 0; j < recorded.objectStates.size(); ++j)
    {
        EXPECT_NEAR(run.objectStates[j].position.x, recorded.objectStates[j].position.x, 1e-4f) << j;
        EXPECT_NEAR(run.objectStates[j].position.y, recorded.objectStates[j].position.y, 1e-3f) << j;
        EXPECT_NEAR(run.objectStates[j].position.z, recorded.objectStates[j].position.z, 1e-4f) << j;
    }
    EXPECT_TRUE(std::equal(recorded.actions.begin(), recorded.actions.end() - 1, run.actions.begin(),
                           [](const ReplayAction& a, const ReplayAction& b)
                           { return a.type == b.type && a.slot == b.slot; }));
}

// Stuck at 150 for 3 s, the recorded car takes 24 s; a rival 3 s slower hurries through in a
// tenth of the 3 s and loses the 2.7 s so gained on the road, finishing at 27 s all the same.
// The rival with no time to lose hurries too, and finishes when the recorded car did.
TEST_F(RivalRunTest, ARivalHurriesThroughWhereTheRecordedCarGotStuck)
{
    const Vo::RoadStations road(sweep, 40.0f, 40.0f);
    const ReplayRecording stuck = Record(50);
    for (const float extra : {3.0f, 0.0f})
    {
        SCOPED_TRACE(extra);
        ReplayRecording run;
        std::string error;
        ASSERT_TRUE(RivalRun::Make(stuck, road, {}, {1.0f, 1.0f, extra}, run, error)) << error;
        const long still = std::count_if(run.objectStates.begin(), run.objectStates.end(),
                                         [](const Vo::ReplayObjectState& state)
                                         { return std::fabs(state.position.y - 150.0f) < 0.5f; });
        EXPECT_NEAR(static_cast<float>(still) * Tick, 0.3f, 2.0f * Tick);
        const std::vector<Hx::Vec3> at = Positions(run);
        const auto lastPlace =
            std::find_if(at.begin(), at.end(), [](const Hx::Vec3& p) { return p.y >= 1.8f * 349 - 1e-3f; });
        ASSERT_NE(lastPlace, at.end());
        EXPECT_NEAR(static_cast<float>(lastPlace - at.begin() + 1) * Tick, 24.0f + extra, Tick);
    }
}

// Only one car's whole run serves: not a second car, a tick without the car's state, or a
// car put back somewhere else (a respawn), each with its reason.
TEST_F(RivalRunTest, RefusesWhatIsNotOneCarsRun)
{
    const Vo::RoadStations road(sweep, 40.0f, 40.0f);
    ReplayRecording twoCars = recorded;
    twoCars.actions.insert(twoCars.actions.begin() + 3, {ReplayAction::Create, 4});
    ReplayRecording stalled = recorded;
    stalled.tickEnds[10] = stalled.tickEnds[9];
    ReplayRecording putBack = recorded;
    putBack.objectStates[50].position.y -= 40.0f;
    const struct
    {
        const ReplayRecording* run;
        const char* reason;
    } cases[] = {{&twoCars, "more than one car"},
                 {&stalled, "tick 10 does not move the car once"},
                 {&putBack, "put back at tick 50"}};
    for (const auto& c : cases)
    {
        ReplayRecording run;
        std::string error;
        EXPECT_FALSE(RivalRun::Make(*c.run, road, {}, {1.0f, 1.0f, 3.0f}, run, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
