/*
 * Turns two kinds of hub message into verbose log lines for as long as the object lives. Pauses
 * are logged as they come; profile samples are added up per name in `totals`. The arrival of a
 * sample also drives the summary: once enough time has passed since the last one, it is printed
 * and the counting starts afresh.
 */
#include "hexmoor/messages/MessageTrace.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/GamePause.h"
#include "hexmoor/messages/ProfileEvent.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Hx
{

namespace
{

// In seconds, and a minimum: the time is tested only when a sample arrives.
constexpr double SummaryPeriod = 1.0;
constexpr size_t SlowestShown = 3;

} // namespace

MessageTrace::MessageTrace()
{
    Message_System* system = Message_System::GetInstance();
    system->Subscribe(this, &MessageTrace::OnGamePause, GamePause::Id);
    system->Subscribe(this, &MessageTrace::OnProfileEvent, ProfileEvent::Id);
}

// The hub keeps plain pointers to this object, so both subscriptions must end before it goes.
MessageTrace::~MessageTrace()
{
    Message_System* system = Message_System::GetInstance();
    system->Unsubscribe(this, ProfileEvent::Id);
    system->Unsubscribe(this, GamePause::Id);
}

void MessageTrace::OnGamePause(IMessage* message)
{
    // The cast is unchecked: whatever is sent under this id must really be a GamePause.
    const GamePause* pause = static_cast<GamePause*>(message);
    Debug::Verbose("[message] Hx::GamePause paused=%s", pause->paused ? "true" : "false");
}

void MessageTrace::OnProfileEvent(IMessage* message)
{
    const ProfileEvent* event = static_cast<ProfileEvent*>(message);
    Core* core = Core::GetInstance();
    const int frame = core ? core->GetFrameNumber() : -1;
    if (frame == 1)
        Debug::Verbose("[message] Hx::ProfileEvent frame %d %s %.2f us", frame, event->name.c_str(),
                       event->seconds * 1e6);

    SampleTotal& total = totals[event->name];
    ++total.count;
    total.seconds += event->seconds;
    ++samples;
    // -1 means that no frame has been noted since the last summary.
    if (firstFrame < 0)
        firstFrame = frame;
    lastFrame = frame;

    const double period = sinceSummary.Elapsed();
    if (period >= SummaryPeriod)
    {
        PrintSummary(period);
        sinceSummary.Restart();
    }
}

void MessageTrace::PrintSummary(double period)
{
    // The names are pointers to the map's keys, so `totals` must stay unchanged until the text is
    // built. A count is at least 1 here: 4 samples totalling 0.002 s average 500.00 us.
    std::vector<std::pair<double, const std::string*>> averages;
    for (const auto& [name, total] : totals)
        averages.emplace_back(total.seconds / total.count, &name);
    std::sort(averages.begin(), averages.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    std::string slowest;
    for (size_t i = 0; i < averages.size() && i < SlowestShown; ++i)
    {
        char entry[96];
        std::snprintf(entry, sizeof entry, "%s%s %.2f us", i ? ", " : "", averages[i].second->c_str(),
                      averages[i].first * 1e6);
        slowest += entry;
    }
    Debug::Verbose(
        "[message] Hx::ProfileEvent %d samples of %zu systems in %.1f s (frames %d-%d); slowest on "
        "average: %s",
        samples, totals.size(), period, firstFrame, lastFrame, slowest.c_str());
    totals.clear();
    samples = 0;
    firstFrame = -1;
}

} // namespace Hx
