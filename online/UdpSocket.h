#pragma once
#include "online/SerialDataStream.h"

namespace Vo
{

// A non-blocking IPv4 UDP socket that may broadcast. Nothing here waits: a receive with nothing
// waiting returns false at once.
class UdpSocket : public SerialDataStream
{
public:
    UdpSocket() = default;
    ~UdpSocket() override;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool Socket();
    // On `address` (dotted IPv4; empty for every local address) at `port`.
    bool Bind(uint16_t port, const std::string& address = "");
    // Asks the system for a receive buffer of `bytes` as SO_RCVBUF counts them; it doubles them for
    // its bookkeeping and caps them at its limit (net.core.rmem_max). False when it refused.
    bool SetReceiveBuffer(int bytes);
    // False at once, without a warning, when no socket is open or the address is not dotted IPv4.
    bool Send(const void* data, size_t length, const std::string& address, uint16_t port) override;
    // The address in network byte order.
    bool SendBroadcast(const void* data, size_t length, uint32_t address, uint16_t port);
    // A datagram that is empty or longer than the buffer is read and dropped whole, never cut.
    bool Receive(void* buffer, size_t& size, uint32_t& source) override;

    enum class Received
    {
        Datagram,
        // One datagram was read and thrown away: the next may be a good one.
        Dropped,
        // Nothing waiting, no socket, or an error.
        Nothing
    };
    // The same, with the sender's port, telling a dropped datagram from an empty socket.
    Received ReceiveFrom(void* buffer, size_t& size, uint32_t& source, uint16_t& sourcePort);
    void Close();
    bool IsOpen() const { return handle >= 0; }

private:
    int handle = -1;
};

} // namespace Vo
