/*
 * Answers an RTTI query with an info built from "undefined".
 */
#include "hexmoor/IRTTIUser.h"

RTTIInfo IRTTIUser::GetRTTI()
{
    return RTTIInfo("undefined");
}
