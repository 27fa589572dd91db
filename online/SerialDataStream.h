#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vo
{

// A datagram channel: one whole message per send and per receive.
class SerialDataStream
{
public:
    virtual ~SerialDataStream() = default;

    // One datagram to the dotted IPv4 address and port.
    virtual bool Send(const void* data, size_t length, const std::string& address, uint16_t port) = 0;
    // At most one waiting datagram. `size` holds the buffer's capacity on entry and the datagram's
    // length on success; `source` (network byte order) is where it came from.
    virtual bool Receive(void* buffer, size_t& size, uint32_t& source) = 0;
};

} // namespace Vo
