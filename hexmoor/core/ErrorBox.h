#pragma once

namespace Hx
{

// The assertion report: "file(line) : text" (or "No Error Message." without a format) to
// the debugger output and an "Error!" box. One source line reports only its first failure,
// so a check that fails every frame neither raises a box nor fills the log every frame.
// Returns true when reported.
bool ShowErrorBox(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Every place reports its next failure again: for a second game world in one process (tests).
void ForgetReportedErrorPlaces();

} // namespace Hx
