#include "platform/Console.h"

#include <cstdio>
#include <iostream>

namespace Platform
{

void OpenConsole()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
}

} // namespace Platform
