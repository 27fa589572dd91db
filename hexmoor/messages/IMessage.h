#pragma once

namespace Hx
{

// The base of every message: a plain, copyable value whose type id is the only key by
// which listeners subscribe. A bare IMessage with an id is itself a valid message.
class IMessage
{
public:
    explicit IMessage(int typeId) : type(typeId) {}
    virtual ~IMessage() = default;
    IMessage(const IMessage&) = default;
    IMessage& operator=(const IMessage&) = default;

    int GetType() const { return type; }

private:
    int type;
};

} // namespace Hx
