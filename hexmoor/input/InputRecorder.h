#pragma once
#include "hexmoor/input/InputFrame.h"

#include <cstdio>
#include <string>

namespace Hx
{

// Writes the input of a run in the form of INPUT-RECORDING.md: a line for the first frame and
// one for every frame whose input differs from the frame before.
class InputRecorder
{
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Streams the lines to a file as they are made, each one flushed, so that a crash loses
    // none. False, with the reason, when the file cannot be created.
    bool Open(const std::string& path, std::string& error);

    // The input of the next frame; the first call is frame 1.
    void Capture(const InputFrame& input);

    // Every line written so far, with its line end.
    const std::string& GetText() const { return text; }

private:
    void Write(const std::string& line);

    std::FILE* file = nullptr;
    std::string path;
    std::string text;
    InputFrame last;
    int frame = 0;
};

} // namespace Hx
