/*
 * Supplies the fallback record, built anew on each call.
 */
#include "hexmoor/meta/IRTTIUser.h"

RTTIInfo IRTTIUser::GetRTTI()
{
    return RTTIInfo("undefined");
}
