#pragma once
#include "hexmoor/mfcore/BoundFunctionPtr.h"

#include <string>

// One published accessor of a class: a getter (const, no argument) or a setter (one
// argument), shared between the class record and the copies handed out.
struct RTTIProperty
{
    std::string name;
    MFCore::BoundFunctionPtr accessor;
};
