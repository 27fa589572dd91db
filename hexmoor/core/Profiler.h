#pragma once

namespace Hx
{

// The sample calls the game makes in many places. The process creates no profiler, so
// every call does nothing.
class Profiler
{
public:
    static void BeginSampleNow(const char*) {}
    static void EndSampleNow() {}
};

} // namespace Hx
