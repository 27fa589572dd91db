#pragma once
#include <vector>

namespace Hx
{

struct DigitalKeyBinding
{
    int code = 0;
};

// A named action that is down, triggered or released when any of its codes is.
struct DigitalAction
{
    bool down = false;
    bool triggered = false;
    bool released = false;
    std::vector<DigitalKeyBinding> bindings;
};

} // namespace Hx
