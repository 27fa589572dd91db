#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// A menu button was used; its code is a character such as '3' or '>'.
class MenuButtonUsedMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 26;

    explicit MenuButtonUsedMessage(int buttonCode) : Hx::IMessage(Id), code(buttonCode) {}

    int code;
};

} // namespace Vo
