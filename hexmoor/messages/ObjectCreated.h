#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Hx
{

class GameObject;

// An object was created from a blueprint.
class ObjectCreated : public IMessage
{
public:
    static constexpr int Id = 13;

    ObjectCreated() : IMessage(Id) {}

    GameObject* object = nullptr;
};

} // namespace Hx
