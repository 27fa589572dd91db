#include "tools/ghosts/RivalRun.h"

#include "tools/ghosts/RivalLine.h"
#include "tools/ghosts/RivalPace.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

// One tick of the recording: its state of the car and the other actions it holds.
struct RecordedTick
{
    ReplayObjectState state;
    std::vector<ReplayAction> others;
};

bool SplitTicks(const ReplayRecording& recorded, std::vector<RecordedTick>& ticks, uint16_t& slot,
                std::string& error)
{
    if (recorded.names.size() != 1 || recorded.tickEnds.empty() || recorded.actions.empty())
    {
        error = "the recording is not the run of one car";
        return false;
    }
    slot = recorded.actions.front().slot;
    size_t action = 0;
    size_t state = 0;
    for (size_t j = 0; j < recorded.tickEnds.size(); ++j)
    {
        RecordedTick tick;
        int updates = 0;
        for (; action < recorded.tickEnds[j] && action < recorded.actions.size(); ++action)
        {
            const ReplayAction& a = recorded.actions[action];
            if (a.slot != slot)
            {
                error = "the recording holds more than one car";
                return false;
            }
            if (a.type == ReplayAction::Update && state < recorded.objectStates.size())
            {
                tick.state = recorded.objectStates[state++];
                ++updates;
            }
            else if (a.type != ReplayAction::Update)
                tick.others.push_back(a);
        }
        if (updates != 1)
        {
            error = "tick " + std::to_string(j) + " does not move the car once";
            return false;
        }
        ticks.push_back(tick);
    }
    return true;
}

// The recorded car's usual height over the road: the middle of its heights.
float UsualHeight(const std::vector<RoadStations::Place>& places)
{
    std::vector<float> heights;
    for (const RoadStations::Place& place : places)
        heights.push_back(place.height);
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// The ticks on which the recorded car was held up: it made less than a walking pace along the
// road, for long enough to be stuck rather than turning round a hairpin.
std::vector<bool> Stalled(const std::vector<RoadStations::Place>& places)
{
    const size_t count = places.size();
    const size_t half = static_cast<size_t>(0.25f / RivalRun::Tick);
    std::vector<bool> slow(count);
    for (size_t j = 0; j < count; ++j)
    {
        const size_t from = j > half ? j - half : 0;
        const size_t to = std::min(count - 1, j + half);
        slow[j] = std::fabs(places[to].station - places[from].station) <
                  RivalRun::StallSpeed * static_cast<float>(to - from) * RivalRun::Tick;
    }
    std::vector<bool> stalled(count);
    const size_t longest = static_cast<size_t>(RivalRun::StallSeconds / RivalRun::Tick);
    for (size_t j = 0; j < count;)
    {
        size_t end = j;
        while (end < count && slow[end])
            ++end;
        if (end - j >= longest)
        {
            // Out to the ticks at its ends that still hardly move.
            const auto still = [&](size_t k) {
                return std::fabs(places[k + 1].station - places[k].station) <
                       RivalRun::StallSpeed * RivalRun::Tick;
            };
            size_t first = j;
            while (first > 0 && still(first - 1))
                --first;
            while (end < count && still(end - 1))
                ++end;
            std::fill(stalled.begin() + static_cast<long>(first), stalled.begin() + static_cast<long>(end),
                      true);
        }
        j = std::max(end, j + 1);
    }
    return stalled;
}

// The stalled ticks a rival hurries through: all but the recorded car's last flight out of each
// stall, which got it going again; the failed hops before it the rival leaves out.
std::vector<bool> Hurried(const std::vector<bool>& stalled, const std::vector<bool>& airborne)
{
    std::vector<bool> hurried(stalled.size());
    for (size_t first = 0; first < stalled.size();)
    {
        if (!stalled[first])
        {
            ++first;
            continue;
        }
        size_t end = first;
        while (end < stalled.size() && stalled[end])
            ++end;
        size_t escape = end;
        while (escape > first && !airborne[escape - 1])
            --escape;
        while (escape > first && airborne[escape - 1])
            --escape;
        if (escape == first)
            escape = end;
        std::fill(hurried.begin() + static_cast<long>(first), hurried.begin() + static_cast<long>(escape),
                  true);
        first = end;
    }
    return hurried;
}

// From 1 where the rival is free to lose time to 0 where it keeps the recorded pace: in the
// air, over a gap and where the road is no level flat deck, and for a while round those; over
// the last stretch to the finish, which every rival crosses as fast as the recorded car, so that
// it crosses it as long after the end of its time as that car did; and where it hurries.
std::vector<float> Freedom(const std::vector<RoadStations::Place>& places, const RoadStations& road,
                           const std::vector<bool>& airborne, const std::vector<bool>& hurried)
{
    const size_t count = places.size();
    std::vector<bool> held(count);
    for (size_t j = 0; j < count; ++j)
        held[j] =
            road.IsGapAt(places[j].station) || road.HalfRoomAt(places[j].station) <= 0.0f || airborne[j];
    const size_t hold = static_cast<size_t>(RivalRun::HoldSeconds / RivalRun::Tick);
    std::fill(held.begin() + static_cast<long>(count > hold ? count - hold : 0), held.end(), true);
    std::vector<float> kept(count, 1.0f);
    for (size_t j = 0; j < count; ++j)
        if (held[j])
            std::fill(kept.begin() + static_cast<long>(j > hold ? j - hold : 0),
                      kept.begin() + static_cast<long>(std::min(count, j + hold + 1)), 0.0f);
    // Eased in and out over half the hold, so the pace never changes at a stroke.
    const size_t ease = hold / 2;
    std::vector<float> freedom(count);
    for (size_t j = 0; j < count; ++j)
    {
        const size_t from = j > ease ? j - ease : 0;
        const size_t to = std::min(count - 1, j + ease);
        float sum = 0.0f;
        for (size_t k = from; k <= to; ++k)
            sum += kept[k];
        freedom[j] = hurried[j] ? 0.0f : sum / static_cast<float>(to - from + 1);
    }
    return freedom;
}

Hx::Vec3 Lerp(const Hx::Vec3& a, const Hx::Vec3& b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The recorded orientation turned about the road's up by the lane's change of direction.
Hx::Quat Turned(const Hx::Quat& orientation, const TrackFrame& frame, float slope)
{
    return Hx::Quat::FromAxisAngle(-std::atan(slope), frame.up) * orientation;
}

} // namespace

bool RivalRun::Make(const ReplayRecording& recorded, const RoadStations& road,
                    const std::vector<RoadHazard>& hazards, const Rival& rival, ReplayRecording& run,
                    std::string& error)
{
    std::vector<RecordedTick> ticks;
    uint16_t slot = 0;
    if (!SplitTicks(recorded, ticks, slot, error))
        return false;
    std::vector<RoadStations::Place> places;
    size_t segment = 0;
    for (size_t j = 0; j < ticks.size(); ++j)
    {
        if (j > 0 && (ticks[j].state.position - ticks[j - 1].state.position).Length() > Jump)
        {
            error = "the recorded car is put back at tick " + std::to_string(j);
            return false;
        }
        places.push_back(road.Locate(ticks[j].state.position, segment));
    }
    const RivalLine line(road, places, hazards, rival.lane);
    const float usual = UsualHeight(places);
    std::vector<bool> airborne(ticks.size());
    for (size_t j = 0; j < ticks.size(); ++j)
        airborne[j] = places[j].height > usual + Airborne;
    const std::vector<bool> hurried = Hurried(Stalled(places), airborne);
    std::vector<float> least(ticks.size(), 1.0f);
    for (size_t j = 0; j < ticks.size(); ++j)
        least[j] = hurried[j] ? Hurry : 1.0f;
    const RivalPace pace(Freedom(places, road, airborne, hurried), least, Tick, rival.extra, rival.start);
    if (!pace.IsPossible())
    {
        error = "the run has nowhere to lose time";
        return false;
    }

    run.Clear();
    run.names = recorded.names;
    run.creationNameIndices = recorded.creationNameIndices;
    const size_t last = ticks.size() - 1;
    size_t done = 0;
    auto add = [&](const ReplayObjectState& state)
    {
        run.actions.push_back({ReplayAction::Update, slot});
        run.objectStates.push_back(state);
        run.tickEnds.push_back(static_cast<uint32_t>(run.actions.size()));
    };
    // The recording, timed by the rival's pace; then on into the end tunnel at the speed the
    // recorded car finished with, from where and when the rival finishes, and gone.
    const float finish = pace.Duration();
    const float speed =
        std::max(5.0f, (places[last].station - places[last > 0 ? last - 1 : 0].station) / Tick);
    const Hx::Quat& lastOrientation = ticks[last].state.orientation;
    for (int i = 0;; ++i)
    {
        const float time = (static_cast<float>(i) + 1.0f) * Tick;
        if (time >= finish)
        {
            for (; done <= last; ++done)
                run.actions.insert(run.actions.end(), ticks[done].others.begin(), ticks[done].others.end());
            const float station = places[last].station + speed * (time - finish);
            const TrackFrame frame = road.FrameAt(station);
            add({Turned(lastOrientation, frame, line.Slope(station)),
                 frame.Place(places[last].lateral + line.Offset(station), places[last].height)});
            if (station >= road.End() + IntoTunnel)
                break;
            continue;
        }
        const float at = std::clamp(pace.RecordedTime(time) / Tick - 1.0f, 0.0f, static_cast<float>(last));
        // A tick that shows a recorded tick to within rounding shows that tick.
        const size_t j = std::min(static_cast<size_t>(at + 1e-3f), last);
        const size_t next = std::min(j + 1, last);
        const float t = std::max(0.0f, at - static_cast<float>(j));
        for (; done <= j; ++done)
            run.actions.insert(run.actions.end(), ticks[done].others.begin(), ticks[done].others.end());
        const float station = places[j].station + (places[next].station - places[j].station) * t;
        const float height = places[j].height + (places[next].height - places[j].height) * t;
        const TrackFrame frame = road.FrameAt(station);
        Hx::Vec3 position =
            Lerp(ticks[j].state.position, ticks[next].state.position, t) + frame.right * line.Offset(station);
        // Hurrying, the rival keeps its wheels down.
        if ((hurried[j] || hurried[next]) && height > usual)
            position = position - frame.up * (height - usual);
        add({Turned(Hx::Quat::Nlerp(ticks[next].state.orientation, ticks[j].state.orientation, t), frame,
                    line.Slope(station)),
             position});
    }
    run.actions.push_back({ReplayAction::Destroy, slot});
    run.tickEnds.back() = static_cast<uint32_t>(run.actions.size());
    return true;
}

} // namespace Vo
