#pragma once

namespace Hx
{

// The assertion report: "file(line) : text" (or "No Error Message." without a format) to
// the debugger output and an "Error!" box. One source line's report is shown only once,
// so a failure inside a frame does not raise a box every frame. Returns true when shown.
bool ShowErrorBox(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace Hx
