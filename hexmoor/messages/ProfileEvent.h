#pragma once
#include "hexmoor/messages/IMessage.h"

#include <string>

namespace Hx
{

// The time one named stretch of a frame took.
class ProfileEvent : public IMessage
{
public:
    static constexpr int Id = 2;

    ProfileEvent() : IMessage(Id) {}

    std::string name;
    double seconds = 0.0;
};

} // namespace Hx
