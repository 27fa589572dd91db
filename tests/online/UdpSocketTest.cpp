#include "online/UdpSocket.h"
#include "hexmoor/core/ConfigFile.h"
#include "online/WinsockManager.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string Loopback(int role)
{
    const unsigned pid = static_cast<unsigned>(::getpid());
    return "127." + std::to_string(role) + "." + std::to_string((pid >> 8) & 255) + "." +
           std::to_string(pid & 255);
}

uint32_t Address(const std::string& text)
{
    in_addr address{};
    EXPECT_EQ(::inet_pton(AF_INET, text.c_str(), &address), 1) << text;
    return address.s_addr;
}

class UdpSockets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(receiver.Socket());
        ASSERT_TRUE(receiver.Bind(Port, Loopback(5)));
        ASSERT_TRUE(sender.Socket());
        ASSERT_TRUE(sender.Bind(Port, Loopback(6)));
    }

    bool Receive(std::string& datagram, uint32_t& source)
    {
        std::vector<char> buffer(4096);
        size_t size = buffer.size();
        if (!receiver.Receive(buffer.data(), size, source))
            return false;
        datagram.assign(buffer.data(), size);
        return true;
    }

    static constexpr uint16_t Port = 45610;
    Vo::UdpSocket receiver;
    Vo::UdpSocket sender;
};

// Nothing waiting: false at once, from an open socket and from a closed one.
TEST_F(UdpSockets, ReceivingWithNothingWaitingReturnsAtOnce)
{
    std::string datagram;
    uint32_t source = 0;
    EXPECT_FALSE(Receive(datagram, source));
    Vo::UdpSocket closed;
    size_t size = 16;
    char buffer[16];
    EXPECT_FALSE(closed.Receive(buffer, size, source));
    EXPECT_FALSE(closed.Send("x", 1, Loopback(5), Port));
}

// A program started while a socket is open (the browser the game opens the web site in) may
// outlive the game: the port is free again once the socket closes, or the next game finds its
// LAN port taken.
TEST_F(UdpSockets, AProgramStartedMeanwhileDoesNotKeepThePort)
{
    char name[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {name, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    receiver.Close();
    Vo::UdpSocket again;
    EXPECT_TRUE(again.Socket() && again.Bind(Port, Loopback(5)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Each datagram whole, with the address and port it came from; an empty one, or one longer than
// the buffer, is dropped whole and told apart from an empty socket, and the next one still
// arrives.
TEST_F(UdpSockets, DatagramsArriveWholeWithTheirSourceAndEmptyOrOversizedOnesAreDropped)
{
    const std::string small = "hello";
    const std::string full(4096, 'f');
    const std::string oversized(4097, 'o');
    ASSERT_TRUE(sender.Send(small.data(), small.size(), Loopback(5), Port));
    ASSERT_TRUE(sender.Send(small.data(), 0, Loopback(5), Port));
    ASSERT_TRUE(sender.Send(oversized.data(), oversized.size(), Loopback(5), Port));
    // Sent to the address as a number, the way broadcasts go.
    ASSERT_TRUE(sender.SendBroadcast(full.data(), full.size(), Address(Loopback(5)), Port));

    using Received = Vo::UdpSocket::Received;
    std::vector<char> buffer(4096);
    std::vector<std::pair<Received, std::string>> got;
    for (int read = 0; read < 5; ++read)
    {
        size_t size = buffer.size();
        uint32_t source = 0;
        uint16_t sourcePort = 0;
        const Received result = receiver.ReceiveFrom(buffer.data(), size, source, sourcePort);
        got.emplace_back(result, result == Received::Datagram ? std::string(buffer.data(), size) : "");
        if (result == Received::Datagram)
        {
            EXPECT_EQ(source, Address(Loopback(6)));
            EXPECT_EQ(sourcePort, Port);
        }
    }
    const std::vector<std::pair<Received, std::string>> expected = {{Received::Datagram, small},
                                                                    {Received::Dropped, ""},
                                                                    {Received::Dropped, ""},
                                                                    {Received::Datagram, full},
                                                                    {Received::Nothing, ""}};
    EXPECT_EQ(got, expected);

    // The plain read takes only whole datagrams.
    ASSERT_TRUE(sender.Send(small.data(), 0, Loopback(5), Port));
    ASSERT_TRUE(sender.Send(small.data(), small.size(), Loopback(5), Port));
    std::string datagram;
    uint32_t source = 0;
    EXPECT_FALSE(Receive(datagram, source));
    ASSERT_TRUE(Receive(datagram, source));
    EXPECT_EQ(datagram, small);
}

TEST_F(UdpSockets, SendingToSomethingOtherThanAnIpv4AddressSendsNothing)
{
    for (const char* address : {"", "not an address", "256.1.1.1", "::1"})
        EXPECT_FALSE(sender.Send("x", 1, address, Port)) << address;
    std::string datagram;
    uint32_t source = 0;
    EXPECT_FALSE(Receive(datagram, source));
}

TEST(NetworkInterfaces, TheTargetedBroadcastSetsEveryHostBit)
{
    struct Case
    {
        const char* address;
        const char* netmask;
        const char* targeted;
    };
    for (const Case& c : {Case{"192.168.1.20", "255.255.255.0", "192.168.1.255"},
                          Case{"10.1.2.3", "255.0.0.0", "10.255.255.255"},
                          Case{"172.16.5.4", "255.255.240.0", "172.16.15.255"}})
        EXPECT_EQ(Vo::WinsockManager::MakeAddress(
                      Vo::WinsockManager::TargetedBroadcast(Address(c.address), Address(c.netmask)))
                      .text,
                  c.targeted)
            << c.address;
}

// The list holds the machine's broadcast-capable interfaces, never a loopback one, each with
// its targeted broadcast address; with LAN play off nothing is listed.
TEST(NetworkInterfaces, TheListHoldsBroadcastInterfacesOnly)
{
    Vo::WinsockManager manager;
    manager.CollectNetworkInterfaceData();
    EXPECT_FALSE(manager.IsDisabled());
    for (const Vo::WinsockManager::NetworkInterface& network : manager.GetInterfaces())
    {
        SCOPED_TRACE(network.address.text);
        EXPECT_FALSE(network.loopback);
        EXPECT_TRUE(network.canBroadcast);
        EXPECT_EQ(network.targetedBroadcast.value,
                  Vo::WinsockManager::TargetedBroadcast(network.address.value, network.netmask.value));
        EXPECT_EQ(Address(network.address.text), network.address.value);
    }

    Vo::WinsockManager off;
    Hx::ConfigFile config("core_config");
    EXPECT_FALSE(off.Initialize(config)) << "the game's own settings keep LAN play off";
    EXPECT_TRUE(off.IsDisabled());
    EXPECT_TRUE(off.GetInterfaces().empty());
}

// 22 interfaces: more than a fixed-size query could list, and LAN play stays on with all of
// them. They live in a network namespace of a child process made for the test (which needs
// root): nothing is sent, and the machine's own interfaces are not touched.
TEST(NetworkInterfaces, MoreThanTwentyInterfacesKeepLanPlayOn)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::unshare(CLONE_NEWNET) != 0)
            std::_Exit(77);
        const std::string make = "for i in $(seq 1 11); do ip link add a$i type veth peer name b$i && "
                                 "ip addr add 198.18.$i.1/24 broadcast + dev a$i && "
                                 "ip addr add 198.19.$i.1/24 broadcast + dev b$i || exit 1; done";
        if (std::system(make.c_str()) != 0)
            std::_Exit(77);
        Vo::WinsockManager manager;
        manager.CollectNetworkInterfaceData();
        std::_Exit(!manager.IsDisabled() && manager.GetInterfaces().size() == 22 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no network namespace to make the interfaces in (the test needs root)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
