#pragma once
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// The resource manager reports every load on standard output; the benchmark's own table goes
// there too, so the reports are silenced only around the measured calls.
class Silence
{
public:
    Silence() : saved(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    ~Silence()
    {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    int saved;
};
