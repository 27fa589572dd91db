#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// Asks for another music track.
class ChangeMusicMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 23;

    explicit ChangeMusicMessage(int musicTrack) : Hx::IMessage(Id), track(musicTrack) {}

    int track;
};

} // namespace Vo
