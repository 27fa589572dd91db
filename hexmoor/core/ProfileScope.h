#pragma once
#include "hexmoor/core/Stopwatch.h"
#include "hexmoor/messages/ProfileEvent.h"

#include <string>

namespace Hx
{

// Times one named stretch of a frame, from construction to Close.
class ProfileScope
{
public:
    explicit ProfileScope(const char* name);
    // Measures the seconds since construction and sends the sample as a ProfileEvent at
    // once.
    void Close();

    const std::string& GetName() const { return event.name; }
    double GetSeconds() const { return event.seconds; }

private:
    Stopwatch stopwatch;
    ProfileEvent event;
};

} // namespace Hx
