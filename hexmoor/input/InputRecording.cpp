/*
 * Reads input recordings into a list of frames and writes single frames in the same form. Loading
 * checks the file's size and passes its text to the parser, which cuts it into lines and tokens,
 * fills one frame for each line, derives the digital pad codes from the axes and swaps in the new
 * list only when every line was good. Frame numbers rise strictly through the list, and the lookup
 * by binary search depends on that. A frame between two lines takes the input of the earlier one.
 */
#include "hexmoor/input/InputRecording.h"

#include "hexmoor/input/Input_.h"
#include "platform/text/TextTrim.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace Hx
{
namespace
{

// The order must follow InputFrame::Axis, because a name's index here is used directly as the axis
// index.
constexpr const char* AxisNames[InputFrame::AxisCount] = {"LX", "LY", "RX", "RY", "LT", "RT"};
constexpr int MaxFrame = 1000000000;
constexpr int MaxPointer = 100000;
// A stick pushed fully to its negative end reads a hair below -1.
constexpr float StickLimit = 1.01f;
constexpr std::streamoff MaxFileBytes = 256 << 20;

// Every name a code goes by: the names the files are written with (those the developer log
// shows, "0x07" for a code no constant shows) and every constant of the code table. The range
// markers share their values with real codes and name none.
const std::unordered_map<std::string_view, int>& CodeNames()
{
    static const std::unordered_map<std::string_view, int> names = []
    {
        std::unordered_map<std::string_view, int> map;
        // Display names go in first, and emplace keeps an existing entry, so a constant added
        // below cannot redirect a name already present. Code 0 is left out and therefore cannot be
        // held by name. The keys are views of static text and stay valid.
        for (int code = 1; code < INPUT_KEY_BUFFER_SIZE; ++code)
            map.emplace(GetInputKeyName(code), code);
        for (int i = 0; i < InputKeyConstantCount; ++i)
        {
            const std::string_view name = InputKeyConstants[i].name;
            const int value = InputKeyConstants[i].value;
            if (value > 0 && IsValidInputCode(value) && !name.ends_with("_LAST") && name != "xpad_OFFSET")
                map.emplace(name, value);
        }
        return map;
    }();
    return names;
}

// The pad (0..3) whose 24 codes hold `code`, or -1.
int PadOfCode(int code)
{
    // The pads' codes follow each other in equal blocks, so a code 30 past xpad1_DPAD_U gives 30 /
    // 24 = 1, the second pad.
    return code >= xpad1_DPAD_U && code <= xpad4_LAST ? (code - xpad1_DPAD_U) / xpad_OFFSET : -1;
}

// "xpad<1..4>_<rest>": the pad index (0..3) and the rest, or -1.
int SplitPadName(std::string_view name, std::string_view& rest)
{
    // The length is tested first because the later tests index up to the sixth character; seven
    // leaves at least one character after the underscore. "xpad3_LX" gives 2 and "LX".
    if (name.size() < 7 || !name.starts_with("xpad") || name[4] < '1' || name[4] > '4' || name[5] != '_')
        return -1;
    rest = name.substr(6);
    return name[4] - '1';
}

int AxisIndex(std::string_view name)
{
    for (int axis = 0; axis < InputFrame::AxisCount; ++axis)
        if (name == AxisNames[axis])
            return axis;
    return -1;
}

std::vector<std::string_view> Tokens(std::string_view line)
{
    // The tokens are views into the line, so its text must outlive them. Runs of blanks give no
    // empty tokens.
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && Platform::IsBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !Platform::IsBlank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

template <typename Number> bool ReadNumber(std::string_view text, Number& value)
{
    // std::from_chars does not accept a leading plus sign, so it is dropped here.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12x" parses as 12 but stops early and is refused.
    return result.ec == std::errc() && result.ptr == end;
}

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Reads the tokens after the frame number into `input`; the reason of the first bad one in
// `error`.
bool ReadInputTokens(const std::vector<std::string_view>& tokens, InputFrame& input, std::string& error)
{
    // Repeats are tracked apart from the values, since an axis given as 0 looks the same as one
    // not given.
    bool axisGiven[InputFrame::PadCount][InputFrame::AxisCount] = {};
    for (size_t t = 1; t < tokens.size(); ++t)
    {
        const std::string_view token = tokens[t];
        std::string_view rest;
        const size_t equals = token.find('=');
        if (token.starts_with("mouse="))
        {
            // The flag doubles as the repeat check, so the caller must pass a fresh frame and
            // carry over an older pointer only afterwards.
            if (input.pointerSet)
            {
                error = "'mouse=' is given twice";
                return false;
            }
            const std::string_view value = token.substr(6);
            const size_t comma = value.find(',');
            if (comma == std::string_view::npos || !ReadNumber(value.substr(0, comma), input.pointerX) ||
                !ReadNumber(value.substr(comma + 1), input.pointerY) || input.pointerX < 0 ||
                input.pointerY < 0 || input.pointerX > MaxPointer || input.pointerY > MaxPointer)
            {
                error = Quoted(token) + " is not a pointer position (mouse=X,Y in pixels, 0 to 100000)";
                return false;
            }
            input.pointerSet = true;
            continue;
        }
        if (equals != std::string_view::npos)
        {
            const std::string_view name = token.substr(0, equals);
            const int pad = SplitPadName(name, rest);
            const int axis = pad >= 0 ? AxisIndex(rest) : -1;
            if (axis < 0)
            {
                error =
                    "unknown pad axis " + Quoted(name) + " (xpad1_ to xpad4_, then LX, LY, RX, RY, LT or RT)";
                return false;
            }
            if (axisGiven[pad][axis])
            {
                error = Quoted(name) + " is given twice";
                return false;
            }
            float value = 0.0f;
            // std::from_chars also reads "inf" and "nan"; a NaN would slip through the range test
            // below, where both comparisons are false.
            if (!ReadNumber(token.substr(equals + 1), value) || !std::isfinite(value))
            {
                error = "no number after '=' in " + Quoted(token);
                return false;
            }
            // The triggers come last in the axis order, so one comparison tells them from the
            // sticks. A stick at -1.005 is accepted, a trigger at -0.1 is not.
            const bool trigger = axis >= InputFrame::AxisLT;
            if (value < (trigger ? 0.0f : -StickLimit) || value > (trigger ? 1.0f : StickLimit))
            {
                error = Quoted(token) + " is out of range (sticks -1 to 1, triggers 0 to 1)";
                return false;
            }
            axisGiven[pad][axis] = true;
            input.axes[pad][axis] = value;
            input.connected[pad] = true;
            continue;
        }
        const int pad = SplitPadName(token, rest);
        // This form names a pad that is connected but has nothing held and all axes at rest.
        if (pad >= 0 && rest == "CONNECTED")
        {
            input.connected[pad] = true;
            continue;
        }
        const auto found = CodeNames().find(token);
        if (found == CodeNames().end())
        {
            error = "unknown input code " + Quoted(token);
            return false;
        }
        // Naming a code twice does no harm, unlike an axis or the pointer, because setting the bit
        // again changes nothing.
        input.held.set(found->second);
        if (PadOfCode(found->second) >= 0)
            input.connected[PadOfCode(found->second)] = true;
    }
    return true;
}

// The pad's digital stick and trigger codes follow its axes as a live pad's follow the raw
// readings: a stick past 10000 of 32767, a trigger past 75 of 255. Both conversions rise
// monotonically, so the thresholds compare exactly.
void HoldAxisCodes(InputFrame& input)
{
    // The threshold goes through the input system's own conversion, so it is on the same scale as
    // a live stick reading.
    static const float stickThreshold = Input_::StickValue(10000);
    constexpr float TriggerThreshold = 75 / 255.0f;
    for (int pad = 0; pad < InputFrame::PadCount; ++pad)
    {
        const float* axes = input.axes[pad];
        // Each stick axis has two codes in a row, negative then positive. For the second pad's LY,
        // pad 1 and stick 1, the negative code is base + 2 and the positive is base + 3, with base
        // one pad block higher. Codes the line named itself are never cleared here.
        const int base = xpad1_AXIS_LX_N + pad * xpad_OFFSET;
        for (int stick = 0; stick < 4; ++stick)
        {
            if (axes[stick] < -stickThreshold)
                input.held.set(base + 2 * stick);
            if (axes[stick] > stickThreshold)
                input.held.set(base + 2 * stick + 1);
        }
        if (axes[InputFrame::AxisLT] > TriggerThreshold)
            input.held.set(xpad1_TRIGGER_L + pad * xpad_OFFSET);
        if (axes[InputFrame::AxisRT] > TriggerThreshold)
            input.held.set(xpad1_TRIGGER_R + pad * xpad_OFFSET);
    }
}

} // namespace

bool InputRecording::Parse(std::string_view text, const std::string& source, std::string& error)
{
    // A UTF-8 byte order mark would otherwise become part of the first frame number and make it
    // unreadable.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::pair<int, InputFrame>> parsed;
    int lineNumber = 0;
    while (!text.empty())
    {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line end is taken whole, and the remaining text becomes empty,
        // which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = line.substr(0, line.find('#'));

        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty())
            continue;
        std::string reason;
        int frame = 0;
        // Each line starts from an empty frame, so codes and axes it does not name are at rest;
        // only the pointer carries over.
        InputFrame input;
        if (!ReadNumber(tokens[0], frame) || frame < 0 || frame > MaxFrame)
            reason = "a line starts with its frame number (0 to 1000000000), not " + Quoted(tokens[0]);
        else if (!parsed.empty() && frame <= parsed.back().first)
            reason = "frame " + std::to_string(frame) + " comes after frame " +
                     std::to_string(parsed.back().first) + ": frames must rise";
        else if (ReadInputTokens(tokens, input, reason))
        {
            // This waits until all tokens are read, because the axes may stand anywhere in the
            // line.
            HoldAxisCodes(input);
            // The pointer stays where the last line put it.
            if (!input.pointerSet && !parsed.empty() && parsed.back().second.pointerSet)
            {
                input.pointerSet = true;
                input.pointerX = parsed.back().second.pointerX;
                input.pointerY = parsed.back().second.pointerY;
            }
        }
        if (!reason.empty())
        {
            error = source + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        parsed.emplace_back(frame, input);
    }
    // Reached only without errors, so a failed parse leaves the earlier recording in place.
    lines = std::move(parsed);
    return true;
}

bool InputRecording::LoadFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // The size is checked before memory is reserved for the text.
    if (size > MaxFileBytes)
    {
        error = path + ": larger than 256 MB; not an input recording";
        return false;
    }
    file.seekg(0);
    // A failed size query gives -1, which is raised to 0 here; the stream is then already in a
    // failed state, so the read below reports it. An empty file reads successfully and gives an
    // empty recording.
    std::string text(static_cast<size_t>(std::max<std::streamoff>(size, 0)), '\0');
    if (!file.read(text.data(), static_cast<std::streamsize>(text.size())))
    {
        error = path + ": cannot read";
        return false;
    }
    return Parse(text, path, error);
}

const InputFrame& InputRecording::GetFrame(int frame) const
{
    static const InputFrame nothing;
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), frame,
                         [](int f, const std::pair<int, InputFrame>& line) { return f < line.first; });
    return after == lines.begin() ? nothing : std::prev(after)->second;
}

int InputRecording::GetLastFrame() const
{
    // An empty recording and one whose only line is frame 0 both give 0.
    return lines.empty() ? 0 : lines.back().first;
}

std::string InputRecording::FormatLine(int frame, const InputFrame& input)
{
    std::string line = std::to_string(frame);
    for (int code = 1; code < INPUT_KEY_BUFFER_SIZE; ++code)
        if (input.held.test(code))
            line += std::string(" ") + GetInputKeyName(code);
    for (int pad = 0; pad < InputFrame::PadCount; ++pad)
    {
        const std::string prefix = " xpad" + std::to_string(pad + 1) + "_";
        // Tracks whether the line already mentions this pad. Any held code or written axis marks
        // it connected when read back, so the extra word is needed only when there is neither.
        bool named = false;
        for (int code = xpad1_DPAD_U + pad * xpad_OFFSET; code <= xpad1_LAST + pad * xpad_OFFSET; ++code)
            named = named || input.held.test(code);
        for (int axis = 0; axis < InputFrame::AxisCount; ++axis)
        {
            const float value = input.axes[pad][axis];
            // Axes at rest are omitted because a frame being read starts with zeros.
            if (value == 0.0f)
                continue;
            // The shortest decimal that reads back as the same float.
            char number[64];
            // Fixed notation avoids exponents, and the buffer has room for even the smallest
            // float, which needs about fifty characters.
            const std::to_chars_result written =
                std::to_chars(number, number + sizeof number, value, std::chars_format::fixed);
            line += prefix + AxisNames[axis] + "=" + std::string(number, written.ptr);
            named = true;
        }
        if (input.connected[pad] && !named)
            line += prefix + "CONNECTED";
    }
    if (input.pointerSet)
        line += " mouse=" + std::to_string(input.pointerX) + "," + std::to_string(input.pointerY);
    return line;
}

} // namespace Hx
