#pragma once
#include "hexmoor/meta/RTTIInfo.h"

// The root of every class that publishes accessors. A class that does not take part
// reports a record named "undefined" without properties.
class IRTTIUser
{
public:
    virtual ~IRTTIUser() = default;
    // A copy of the class's record.
    virtual RTTIInfo GetRTTI();
    // A copy of the record whose accessors may be bound to this instance; by default the
    // plain record.
    virtual RTTIInfo GetRTTIConst() { return GetRTTI(); }
};
