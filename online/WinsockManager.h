#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Hx
{
class ConfigFile;
}

namespace Vo
{

// Starts the network layer for LAN play and lists the machine's broadcast-capable IPv4
// interfaces. Published while it lives.
class WinsockManager
{
public:
    struct Address
    {
        uint32_t value = 0; // network byte order
        uint8_t bytes[4] = {};
        std::string text;
    };

    struct NetworkInterface
    {
        Address address;
        Address broadcast; // as the system reports it
        Address netmask;
        Address targetedBroadcast; // every host bit of the address set
        bool up = false;
        bool pointToPoint = false;
        bool loopback = false;
        bool canBroadcast = false;
        bool canMulticast = false;
    };

    // An IPv4 network this machine is on, loopback included (network byte order).
    struct LocalNetwork
    {
        uint32_t address = 0;
        uint32_t netmask = 0;
    };

    WinsockManager();
    ~WinsockManager();
    WinsockManager(const WinsockManager&) = delete;
    WinsockManager& operator=(const WinsockManager&) = delete;

    static WinsockManager* GetInstance() { return instance; }

    // Reads "Enabled" of section "LoudMultiplayer"; when on, lists the interfaces. False when LAN
    // play is off, by setting or because the list could not be had.
    bool Initialize(Hx::ConfigFile& coreConfig);
    void CollectNetworkInterfaceData();

    static Address MakeAddress(uint32_t value);
    // (address AND netmask) OR (NOT netmask), all in network byte order.
    static uint32_t TargetedBroadcast(uint32_t address, uint32_t netmask)
    {
        return (address & netmask) | ~netmask;
    }

    bool IsDisabled() const { return disabled; }
    const std::vector<NetworkInterface>& GetInterfaces() const { return interfaces; }
    // The address (network byte order) is on the network of one of the machine's interfaces
    // that are up, as listed at start.
    bool IsOnLocalNetwork(uint32_t address) const;
    // The address (network byte order) is the network or broadcast address of one of those
    // networks, or 0.0.0.0 or 255.255.255.255: no single host sends from it.
    bool IsNetworkOrBroadcast(uint32_t address) const;

private:
    static WinsockManager* instance;
    bool disabled = false;
    std::vector<NetworkInterface> interfaces;
    std::vector<LocalNetwork> localNetworks;
};

} // namespace Vo
