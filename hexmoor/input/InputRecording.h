#pragma once
#include "hexmoor/input/InputFrame.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Hx
{

// The input of a run, frame by frame, in the text form of INPUT-RECORDING.md: one line for
// each frame whose input changes, with the frame number, the codes held and the pad axes.
class InputRecording
{
public:
    // Replaces the contents with the lines of `text`. On the first bad line the recording stays
    // as it was and `error` says "<source>:<line>: <reason>".
    bool Parse(std::string_view text, const std::string& source, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // The input of a frame (the first frame of a run is 1): that of the last line at or before
    // it, so a frame after the last line holds the last state; nothing is held before the first.
    const InputFrame& GetFrame(int frame) const;
    // The paths dropped on the window at exactly that frame, in line order.
    std::vector<std::string> GetDrops(int frame) const;
    // The frame of the last line, 0 when there is none.
    int GetLastFrame() const;

    // One line of the file, without its line end.
    static std::string FormatLine(int frame, const InputFrame& input);

private:
    std::vector<std::pair<int, InputFrame>> lines;
    std::vector<std::pair<int, std::string>> drops;
};

} // namespace Hx
