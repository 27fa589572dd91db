#pragma once
#include <vector>

namespace Hx
{

// An axis (the negative code has an analog source) or a pair of keys, with a scale.
struct AnalogKeyBinding
{
    int negativeCode = 0;
    int positiveCode = 0;
    const float* axis = nullptr;
    float scale = 1.0f;
};

// A named action whose value is the binding contribution of largest magnitude.
struct AnalogAction
{
    float value = 0.0f;
    std::vector<AnalogKeyBinding> bindings;
};

} // namespace Hx
