#pragma once
#include <functional>
#include <string>
#include <unordered_set>

namespace Snd
{

// Where the layer tells of faults: every bank fault, and a fault that repeats (an unknown
// event posted every frame) only the first time.
class Reporter
{
public:
    using Sink = std::function<void(const std::string& text)>;

    // Standard error when the sink is empty.
    void SetSink(Sink newSink) { sink = std::move(newSink); }
    void Report(const std::string& text) const;
    // Told once per key for the life of the reporter.
    void ReportOnce(const std::string& key, const std::string& text);

private:
    Sink sink;
    std::unordered_set<std::string> told;
};

} // namespace Snd
