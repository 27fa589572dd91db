/*
 * Turns captured frames into text lines, kept in memory and also streamed while a file is open.
 * Unchanged frames leave gaps in the numbering, which InputRecording::GetFrame fills with the line
 * before.
 */
#include "hexmoor/input/InputRecorder.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/input/InputRecording.h"

#include <cerrno>
#include <cstring>

namespace Hx
{

InputRecorder::~InputRecorder()
{
    if (file)
        std::fclose(file);
}

bool InputRecorder::Open(const std::string& filePath, std::string& error)
{
    std::FILE* opened = std::fopen(filePath.c_str(), "w");
    if (!opened)
    {
        error = filePath + ": cannot create: " + std::strerror(errno);
        return false;
    }
    // The old stream is closed only after the new one has opened, so a failed call leaves it in
    // use.
    if (file)
        std::fclose(file);
    file = opened;
    path = filePath;
    return true;
}

void InputRecorder::Capture(const InputFrame& input)
{
    ++frame;
    if (frame == 1)
        Write("# tarvic input: frame, input codes held, pad axes (hexmoor/input/INPUT-RECORDING.md)");
    else if (input == last)
        return;
    last = input;
    Write(InputRecording::FormatLine(frame, input));
}

void InputRecorder::Write(const std::string& line)
{
    text += line;
    text += '\n';
    if (!file)
        return;
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    if (std::fflush(file) != 0 || std::ferror(file))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::InputRecorder::Write",
                       "cannot write the input recording %s: %s; recording stops", path.c_str(),
                       std::strerror(errno));
        // Only streaming ends here; later lines still collect in the text.
        std::fclose(file);
        file = nullptr;
    }
}

} // namespace Hx
