/*
 * Finds the IPv4 networks the machine is on and judges addresses by them. Initialize reads the
 * setting and, with LAN play on, has CollectNetworkInterfaceData fill two lists: the
 * broadcast-capable interfaces, and the networks of the interfaces that are up, which the two
 * address tests search. The lists are a snapshot, renewed only by collecting again. Addresses stay
 * in network byte order throughout.
 */
#include "online/WinsockManager.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace Vo
{

WinsockManager* WinsockManager::instance = nullptr;

namespace
{

// Gives 0 for a missing or non-IPv4 address, so the optional fields of an interface entry can be
// passed without a check.
uint32_t AddressOf(const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET)
        return 0;
    return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr;
}

} // namespace

WinsockManager::WinsockManager()
{
    instance = this;
}

WinsockManager::~WinsockManager()
{
    // A manager destroyed after a newer one was made must not withdraw the newer one.
    if (instance == this)
        instance = nullptr;
}

bool WinsockManager::Initialize(Hx::ConfigFile& coreConfig)
{
    coreConfig.SetSection("LoudMultiplayer");
    disabled = !coreConfig.ReadBool("Enabled", true);
    if (disabled)
        return false;
    CollectNetworkInterfaceData();
    // Asked again because collecting sets `disabled` when the system gives no list.
    return !disabled;
}

WinsockManager::Address WinsockManager::MakeAddress(uint32_t value)
{
    Address address;
    address.value = value;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (int i = 0; i < 4; ++i)
        address.bytes[i] = bytes[i];
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    address.text = text;
    return address;
}

// Every interface the system lists, however many: a machine with many adapters still plays.
void WinsockManager::CollectNetworkInterfaceData()
{
    interfaces.clear();
    localNetworks.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::WinsockManager::CollectNetworkInterfaceData",
                       "Failed to list the network interfaces: error code %d.", errno);
        disabled = true;
        return;
    }
    // Counted in a pass of its own so that the number can be printed first. It includes loopback
    // and interfaces without broadcast, so it may exceed the number of records.
    int count = 0;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        count += entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET;
    std::printf("Found %d interfaces:", count);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        std::printf("\n");
        const unsigned flags = entry->ifa_flags;
        // Comes before the filter below, so that loopback and point-to-point networks count as
        // local too. An interface that is down is left out here but may still get a record, with
        // `up` false.
        if (flags & IFF_UP)
            localNetworks.push_back({AddressOf(entry->ifa_addr), AddressOf(entry->ifa_netmask)});
        if (!(flags & IFF_BROADCAST) || (flags & IFF_LOOPBACK))
            continue;
        NetworkInterface record;
        const uint32_t address = AddressOf(entry->ifa_addr);
        const uint32_t netmask = AddressOf(entry->ifa_netmask);
        record.address = MakeAddress(address);
        // The system keeps this field in the same place as a point-to-point peer's address; it is
        // a broadcast address only because IFF_BROADCAST was tested above.
        record.broadcast = MakeAddress(AddressOf(entry->ifa_broadaddr));
        record.netmask = MakeAddress(netmask);
        record.targetedBroadcast = MakeAddress(TargetedBroadcast(address, netmask));
        record.up = flags & IFF_UP;
        record.pointToPoint = flags & IFF_POINTOPOINT;
        record.loopback = flags & IFF_LOOPBACK;
        record.canBroadcast = flags & IFF_BROADCAST;
        record.canMulticast = flags & IFF_MULTICAST;
        std::printf(" %s broadcast %s netmask %s and targeted bcast %s up?(%s)%s%s%s%s\n",
                    record.address.text.c_str(), record.broadcast.text.c_str(), record.netmask.text.c_str(),
                    record.targetedBroadcast.text.c_str(), record.up ? "yes" : "no",
                    record.pointToPoint ? " (is point-to-point)" : "",
                    record.loopback ? " (is loopback)" : "", record.canBroadcast ? " (can broadcast)" : "",
                    record.canMulticast ? " (can multicast)" : "");
        interfaces.push_back(record);
    }
    ::freeifaddrs(list);
}

bool WinsockManager::IsOnLocalNetwork(uint32_t address) const
{
    for (const LocalNetwork& network : localNetworks)
        if ((address & network.netmask) == (network.address & network.netmask))
            return true;
    return false;
}

bool WinsockManager::IsNetworkOrBroadcast(uint32_t address) const
{
    if (address == htonl(INADDR_ANY) || address == htonl(INADDR_BROADCAST))
        return true;
    for (const LocalNetwork& network : localNetworks)
    {
        // The size test below needs host order: a /30 leaves 3, a /31 leaves 1 and a /32 leaves 0.
        // The masking needs no swap, as both sides have the same byte order.
        const uint32_t hostBits = ~network.netmask;
        // In a /31 or /32 network every address is a host's.
        if (ntohl(hostBits) < 3 || (address & network.netmask) != (network.address & network.netmask))
            continue;
        if ((address & hostBits) == 0 || (address & hostBits) == hostBits)
            return true;
    }
    return false;
}

} // namespace Vo
