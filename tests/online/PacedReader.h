#pragma once
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <sys/socket.h>
#include <thread>

// A client on a slow link: reads what arrives on `fd`, on a thread of its own, no faster than
// `bytesPerSecond` from its start, until `whole` has arrived, the connection ends or 30 s pass.
class PacedReader
{
public:
    PacedReader(int fd, double bytesPerSecond, std::string whole)
        : start(std::chrono::steady_clock::now()),
          reading([this, fd, bytesPerSecond, whole] { Read(fd, bytesPerSecond, whole); })
    {
    }
    ~PacedReader() { Wait(); }
    PacedReader(const PacedReader&) = delete;
    PacedReader& operator=(const PacedReader&) = delete;

    // What arrived, once the reading is over.
    const std::string& Wait()
    {
        if (reading.joinable())
            reading.join();
        return received;
    }

    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::atomic<bool> ended{false};

private:
    void Read(int fd, double bytesPerSecond, const std::string& whole)
    {
        while (received.find(whole) == std::string::npos && Seconds() < 30.0)
        {
            const double due = bytesPerSecond * Seconds() - static_cast<double>(received.size());
            char buffer[65536];
            const ssize_t got =
                recv(fd, buffer, static_cast<size_t>(std::clamp(due, 1.0, 65536.0)), MSG_DONTWAIT);
            if (got > 0)
                received.append(buffer, static_cast<size_t>(got));
            else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ended = true;
    }

    std::chrono::steady_clock::time_point start;
    std::string received;
    std::thread reading;
};
