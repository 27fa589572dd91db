#pragma once
#include "hexmoor/core/ISystem.h"

#include <string>

namespace Vo
{

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system. Of the ghost runs it only answers that none was
// loaded.
class ReplayManager_ : public Hx::ISystem
{
public:
    ReplayManager_() { instance = this; }
    ~ReplayManager_() override
    {
        if (instance == this)
            instance = nullptr;
    }
    ReplayManager_(const ReplayManager_&) = delete;
    ReplayManager_& operator=(const ReplayManager_&) = delete;

    static ReplayManager_* GetInstance() { return instance; }

    const char* VName() override { return "ReplayManager"; }
    void VUpdate(float) override {}

    bool LoadGhostFromFile(const std::string& path, int category) { return false; }

private:
    static inline ReplayManager_* instance = nullptr;
};

} // namespace Vo
