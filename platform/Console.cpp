/*
 * Controls buffering, flushing and clearing of the standard output streams.
 */
#include "platform/Console.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace Platform
{

void OpenConsole()
{
    // setvbuf must come before any other operation on a stream, so this belongs ahead of the first
    // output.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
}

void CloseConsole()
{
    std::fflush(stdout);
    std::fflush(stderr);
}

void ClearConsole()
{
    if (!isatty(fileno(stdout)))
        return;
    std::fputs("\033[H\033[2J", stdout);
    std::fflush(stdout);
}

} // namespace Platform
