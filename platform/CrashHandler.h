#pragma once
#include <string>

namespace Platform
{

// Stands in for the unhandled-exception filter and the minidump writer: on a fatal
// signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) a handler running on its own stack
// writes a dump file with the signal, the fault address, a backtrace and the loaded
// modules, prints "<path> created." to standard error, then lets the signal end the
// process. `large` adds the process's memory map and status to the dump.
void InstallCrashHandler(const std::string& dumpPath, bool large);
void SetCrashDumpLarge(bool large);

} // namespace Platform
