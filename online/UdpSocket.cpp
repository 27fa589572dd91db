/*
 * Wraps one IPv4 UDP socket whose receives return at once. Socket opens it and has to come first;
 * Bind and SetReceiveBuffer then prepare it. Both sending methods end in SendTo, and Receive is
 * ReceiveFrom without the sender's port and the kind of failure. The only state is the handle,
 * where -1 means closed. A failed open, bind or send comes back as false, not as an exception.
 */
#include "online/UdpSocket.h"

#include "hexmoor/core/Debug.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vo
{

namespace
{

// The address is already in network byte order and is used as it is; the port comes in host order
// and is swapped here.
bool SendTo(int handle, const void* data, size_t length, uint32_t address, uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    target.sin_port = htons(port);
    // sendto returns the bytes sent, so an empty datagram gives 0 and still counts as a success.
    if (::sendto(handle, data, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) >= 0)
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Vo::UdpSocket::Send",
                   "Failed to sendto() for UdpSocket.  Winsock error code was %d", errno);
    return false;
}

} // namespace

UdpSocket::~UdpSocket()
{
    Close();
}

bool UdpSocket::Socket()
{
    // Calling this again replaces the old socket without leaking its handle; the new one has to be
    // bound anew.
    Close();
    // Close-on-exec: a program the game starts (the browser) may outlive it, and would keep the
    // game's LAN ports from the next game.
    handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (handle < 0)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::UdpSocket::Socket",
                       "Failed to socket() for UdpSocket.  Winsock error code was %d", errno);
        return false;
    }
    // Nonzero switches on both options: FIONBIO, without which recvfrom would wait for a datagram,
    // and SO_BROADCAST, without which the system refuses to send to a broadcast address.
    int on = 1;
    ::ioctl(handle, FIONBIO, &on);
    if (::setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::UdpSocket::Socket",
                       "Failed to setsockopt() to allow SO_BROADCAST.  Winsock error code was %d", errno);
        return false;
    }
    return true;
}

bool UdpSocket::Bind(uint16_t port, const std::string& address)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!address.empty() && ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::UdpSocket::Bind", "[%s] is no IPv4 address.",
                       address.c_str());
        return false;
    }
    if (handle >= 0 && ::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0)
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Vo::UdpSocket::Bind",
                   "Failed to bind() for UdpSocket.  Winsock error code was %d", errno);
    return false;
}

bool UdpSocket::SetReceiveBuffer(int bytes)
{
    if (handle >= 0 && ::setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0)
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Vo::UdpSocket::SetReceiveBuffer",
                   "Failed to setsockopt() for a receive buffer of %d bytes.  Winsock error code was %d",
                   bytes, errno);
    return false;
}

bool UdpSocket::Send(const void* data, size_t length, const std::string& address, uint16_t port)
{
    // inet_pton takes dotted numbers only, never host names, so no name lookup can stall the
    // caller.
    in_addr target{};
    if (handle < 0 || ::inet_pton(AF_INET, address.c_str(), &target) != 1)
        return false;
    return SendTo(handle, data, length, target.s_addr, port);
}

bool UdpSocket::SendBroadcast(const void* data, size_t length, uint32_t address, uint16_t port)
{
    return SendTo(handle, data, length, address, port);
}

bool UdpSocket::Receive(void* buffer, size_t& size, uint32_t& source)
{
    uint16_t sourcePort = 0;
    return ReceiveFrom(buffer, size, source, sourcePort) == Received::Datagram;
}

// `size` goes in as the buffer's capacity and comes back as the datagram's length, so a loop has
// to set it again before each call. The three outputs are written only for Received::Datagram.
UdpSocket::Received UdpSocket::ReceiveFrom(void* buffer, size_t& size, uint32_t& source, uint16_t& sourcePort)
{
    if (handle < 0)
        return Received::Nothing;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // MSG_TRUNC reports the datagram's whole length, so a longer one is known and dropped.
    const ssize_t got =
        ::recvfrom(handle, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0)
    {
        // These two codes only say that nothing is waiting, the normal end of polling, so they
        // give no warning.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            Debug::Warning(3, __FILE__, __LINE__, "Vo::UdpSocket::Receive", "Network Error %d", errno);
        return Received::Nothing;
    }
    // With a 512-byte buffer a datagram of 600 bytes gives 600 here, though only 512 were written.
    if (got == 0 || static_cast<size_t>(got) > size || from.sin_family != AF_INET)
        return Received::Dropped;
    size = static_cast<size_t>(got);
    source = from.sin_addr.s_addr;
    sourcePort = ntohs(from.sin_port);
    return Received::Datagram;
}

void UdpSocket::Close()
{
    if (handle >= 0)
        ::close(handle);
    // Makes a second Close harmless: the system may since have given the old number to another
    // file.
    handle = -1;
}

} // namespace Vo
