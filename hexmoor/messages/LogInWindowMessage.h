#pragma once
#include "hexmoor/text/FormatArgs.h"
#include "hexmoor/messages/IMessage.h"

namespace Hx
{

// A copy of a log or warning line for the in-game log window. The line keeps its
// texts as pointers: it is valid only while the immediate send runs.
class LogInWindowMessage : public IMessage
{
public:
    static constexpr int Id = 8;

    LogInWindowMessage() : IMessage(Id) {}

    // "Log" or "Warning".
    const char* category = nullptr;
    FormatArgs line;
    int values[3] = {0, 0, 3};
};

} // namespace Hx
