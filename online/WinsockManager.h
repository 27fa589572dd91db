#pragma once

namespace Vo
{

// Starts and ends the network layer for local-network play; published while it lives.
class WinsockManager
{
public:
    WinsockManager();
    ~WinsockManager();
    WinsockManager(const WinsockManager&) = delete;
    WinsockManager& operator=(const WinsockManager&) = delete;

    static WinsockManager* GetInstance() { return instance; }

    // Local-network play comes with the online subsystem; nothing starts yet.
    void Initialize();

private:
    static WinsockManager* instance;
};

} // namespace Vo
