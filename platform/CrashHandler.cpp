/*
 * Writes a text dump when a fatal signal arrives, then lets that signal end the process.
 * InstallCrashHandler fills the static path, flag and alternate stack and registers OnFatalSignal,
 * which reads them at crash time without allocating for them. The dump holds the signal, the fault
 * address, the backtrace and the memory map, plus the process status when the large form is
 * chosen.
 */
#include "platform/CrashHandler.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform
{
namespace
{

// Everything the handler needs is prepared before the crash: it may only use
// async-signal-safe calls.
char dumpPath[4096];
bool dumpLarge = false;
// After a stack overflow the normal stack has no room left for the handler, so it runs on this
// one.
char alternateStack[64 * 1024];
const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void WriteText(int fd, const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0)
    {
        // write may take only part of the text, so the loop goes on from where it stopped; an
        // error gives up quietly.
        ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteNumber(int fd, unsigned long long value, int base)
{
    char digits[32];
    int n = 0;
    // Digits come out lowest first and are reversed below: 26 in base 16 yields 'a', '1' and
    // prints as 0x1a. The body runs at least once, so zero prints a digit.
    do
    {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value && n < 31);
    char text[34];
    int pos = 0;
    if (base == 16)
    {
        text[pos++] = '0';
        text[pos++] = 'x';
    }
    while (n > 0)
        text[pos++] = digits[--n];
    text[pos] = 0;
    WriteText(fd, text);
}

void CopyFile(int out, const char* path)
{
    int in = open(path, O_RDONLY);
    if (in < 0)
        return;
    char buffer[4096];
    ssize_t n;
    // Reading until nothing is left needs no file size, which /proc files report as zero.
    while ((n = read(in, buffer, sizeof buffer)) > 0)
        if (write(out, buffer, static_cast<size_t>(n)) != n)
            break;
    close(in);
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    // A dump already at this path is overwritten, and only the owner may read the new one.
    int fd = open(dumpPath, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
    {
        WriteText(2, "Error attempt to create the minidump file ");
        WriteText(2, dumpPath);
        WriteText(2, ".\nError: ");
        WriteText(2, strerror(errno));
        WriteText(2, "\n");
    }
    else
    {
        WriteText(fd, "Tarvic crash dump\nsignal: ");
        WriteNumber(fd, static_cast<unsigned>(signal), 10);
        WriteText(fd, "\naddress: ");
        WriteNumber(fd, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
        WriteText(fd, "\nbacktrace:\n");
        void* frames[64];
        int count = backtrace(frames, 64);
        // This variant writes straight to the descriptor, whereas backtrace_symbols would call
        // malloc, whose state may be broken in a crash.
        backtrace_symbols_fd(frames, count, fd);
        WriteText(fd, "modules:\n");
        CopyFile(fd, "/proc/self/maps");
        if (dumpLarge)
        {
            WriteText(fd, "status:\n");
            CopyFile(fd, "/proc/self/status");
        }
        close(fd);
        WriteText(2, dumpPath);
        WriteText(2, " created.\n");
    }
    // Let the default action end the process by the same signal.
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its handler runs, so the raised one stays pending and takes the
    // default action once the handler returns.
    raise(signal);
}

} // namespace

void SetCrashDumpLarge(bool large)
{
    // The handler reads the flag when it runs, so a change after installation still counts.
    dumpLarge = large;
}

void InstallCrashHandler(const std::string& path, bool large)
{
    // The path is copied because the caller's string may be gone by the time of a crash; anything
    // past 4095 characters is cut off.
    std::snprintf(dumpPath, sizeof dumpPath, "%s", path.c_str());
    dumpLarge = large;

    // backtrace() loads its unwinder on first use, which is not safe inside the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    // The alternate stack is registered for the calling thread only.
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO selects the three-argument handler that receives the fault address, and
    // SA_ONSTACK is what makes it use the alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace Platform
