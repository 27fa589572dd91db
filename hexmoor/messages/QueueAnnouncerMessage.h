#pragma once
#include "hexmoor/messages/IMessage.h"
#include "hexmoor/math/Vec4.h"

#include <string>

namespace Vo
{

// Queues an announcer call with its on-screen text.
class QueueAnnouncerMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 31;

    QueueAnnouncerMessage() : Hx::IMessage(Id) {}

    int eventId = 0;
    Hx::Vec4 colour;
    float value = 0.0f;
    std::string text;
};

} // namespace Vo
