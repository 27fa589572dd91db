#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Hx
{

// The pause state of the main loop changed.
class GamePause : public IMessage
{
public:
    static constexpr int Id = 15;

    explicit GamePause(bool isPaused = false) : IMessage(Id), paused(isPaused) {}

    bool paused;
};

} // namespace Hx
