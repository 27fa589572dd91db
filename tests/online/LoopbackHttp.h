#pragma once
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// One client connection to a server on a loopback port, sending exactly the bytes it is given:
// the scripted, possibly hostile client a server must survive. It comes from the address `from`,
// a loopback address or one of the machine's IPv6 addresses (which reaches the server at ::1),
// so that one machine plays clients of several addresses.
class LoopbackHttp
{
public:
    explicit LoopbackHttp(int port, const char* from = "127.0.0.1")
    {
        const bool six = std::strchr(from, ':') != nullptr;
        sockaddr_storage source{}, address{};
        socklen_t length = 0;
        if (six)
        {
            auto& source6 = reinterpret_cast<sockaddr_in6&>(source);
            auto& address6 = reinterpret_cast<sockaddr_in6&>(address);
            source6.sin6_family = address6.sin6_family = AF_INET6;
            inet_pton(AF_INET6, from, &source6.sin6_addr);
            address6.sin6_addr = in6addr_loopback;
            address6.sin6_port = htons(static_cast<uint16_t>(port));
            length = sizeof(sockaddr_in6);
        }
        else
        {
            auto& source4 = reinterpret_cast<sockaddr_in&>(source);
            auto& address4 = reinterpret_cast<sockaddr_in&>(address);
            source4.sin_family = address4.sin_family = AF_INET;
            inet_pton(AF_INET, from, &source4.sin_addr);
            address4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address4.sin_port = htons(static_cast<uint16_t>(port));
            length = sizeof(sockaddr_in);
        }
        fd = socket(six ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        if (fd >= 0 && (bind(fd, reinterpret_cast<sockaddr*>(&source), length) != 0 ||
                        connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0))
        {
            close(fd);
            fd = -1;
        }
    }
    ~LoopbackHttp()
    {
        if (fd >= 0)
            close(fd);
    }
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    bool Connected() const { return fd >= 0; }

    // False when the server no longer takes bytes.
    bool Send(const std::string& bytes)
    {
        for (size_t sent = 0; sent < bytes.size();)
        {
            const ssize_t put = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            sent += static_cast<size_t>(put);
        }
        return true;
    }

    // Everything the server sends until it closes the connection or the time is up; closed
    // tells which, and orderly whether the close was the end of the server's bytes rather than a
    // reset.
    std::string ReceiveUntilClosed(int milliseconds, bool& closed)
    {
        std::string received;
        closed = orderly = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!closed && Wait(end))
        {
            char buffer[65536];
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                closed = true;
            else
                received.append(buffer, static_cast<size_t>(got));
            orderly = got == 0;
        }
        return received;
    }

    // One reply, its headers and the body its Content-Length gives; empty when none arrives
    // whole in time. One request is answered at a time, so nothing follows the reply.
    std::string ReceiveReply(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::string received;
        size_t whole = std::string::npos;
        while (received.size() < whole)
        {
            if (!Wait(end))
                return "";
            char buffer[65536];
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return "";
            received.append(buffer, static_cast<size_t>(got));
            const size_t headersEnd = received.find("\r\n\r\n");
            const size_t length = received.find("Content-Length: ");
            if (whole == std::string::npos && headersEnd != std::string::npos && length < headersEnd)
                whole = headersEnd + 4 + std::stoul(received.substr(length + 16));
        }
        return received;
    }

    static std::string Get(const std::string& pathAndQuery)
    {
        return "GET /" + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }

    int fd = -1;
    bool orderly = false;

private:
    // Whether bytes (or the end) are there to read before the time is up.
    bool Wait(std::chrono::steady_clock::time_point end) const
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        return left.count() > 0 && poll(&readable, 1, static_cast<int>(left.count())) == 1;
    }
};
