#pragma once
#include <vector>

namespace MFCore
{

// The type ids of a member function: its result (0 for void), its class and its
// parameters in order.
struct FunctionSignature
{
    int returnType = 0;
    int classType = 0;
    std::vector<int> parameterTypes;
};

} // namespace MFCore
