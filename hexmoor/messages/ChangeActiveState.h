#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Hx
{

// The activation state was set (0 play, 1 pause, 2 developer pause), perhaps to the
// value it had.
class ChangeActiveState : public IMessage
{
public:
    static constexpr int Id = 12;

    ChangeActiveState() : IMessage(Id) {}

    int newState = 0;
    int previousState = 0;
};

} // namespace Hx
