#pragma once
#include "hexmoor/messages/IMessage.h"

#include <cstdint>

namespace Hx
{

// Every message of the game window, as the window procedure received it.
class WindowsMessage : public IMessage
{
public:
    static constexpr int Id = 3;

    WindowsMessage() : IMessage(Id) {}

    void* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int handled = 1;
};

} // namespace Hx
