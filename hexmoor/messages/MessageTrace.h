#pragma once
#include "hexmoor/core/Stopwatch.h"

#include <map>
#include <string>

namespace Hx
{

class IMessage;

// The developer log's view of the message traffic (`--verbose`): every pause
// announcement, the profile samples of the first frame, then one summary of the samples
// per second so that a long run stays readable.
class MessageTrace
{
public:
    MessageTrace();
    ~MessageTrace();
    MessageTrace(const MessageTrace&) = delete;
    MessageTrace& operator=(const MessageTrace&) = delete;

private:
    struct SampleTotal
    {
        int count = 0;
        double seconds = 0.0;
    };

    void OnGamePause(IMessage* message);
    void OnProfileEvent(IMessage* message);
    void PrintSummary(double period);

    Stopwatch sinceSummary;
    std::map<std::string, SampleTotal> totals;
    int samples = 0;
    int firstFrame = -1;
    int lastFrame = -1;
};

} // namespace Hx
