#pragma once
#include "hexmoor/Stopwatch.h"

#include <string>

namespace Hx
{

// Times one named stretch of a frame, from construction to Close.
class ProfileScope
{
public:
    explicit ProfileScope(const char* name);
    // Measures the seconds since construction and reports the sample.
    void Close();

    const std::string& GetName() const { return name; }
    double GetSeconds() const { return seconds; }

private:
    Stopwatch stopwatch;
    std::string name;
    double seconds = 0.0;
};

} // namespace Hx
