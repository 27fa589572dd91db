#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// The race ended; real is false for a finish that does not count.
class LevelFinishedMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 19;

    explicit LevelFinishedMessage(bool finished) : Hx::IMessage(Id), real(finished) {}

    bool real;
    float value = 0.0f;
};

} // namespace Vo
