#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/Component.h"

#include <algorithm>

#include <string>

namespace Vo
{

class PlayerName;

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system. Of the ghost runs it only answers that none was
// loaded; it keeps the name tags and runs their passes.
class ReplayManager_ : public Hx::ISystem
{
public:
    ReplayManager_() { instance = this; }
    ~ReplayManager_() override
    {
        nameTags.Clear();
        if (instance == this)
            instance = nullptr;
    }
    ReplayManager_(const ReplayManager_&) = delete;
    ReplayManager_& operator=(const ReplayManager_&) = delete;

    static ReplayManager_* GetInstance() { return instance; }

    const char* VName() override { return "ReplayManager"; }
    // In developer pause and paused frames the labels only hide; a long frame moves them by
    // at most 0.1 s.
    void VUpdate(float dt) override
    {
        if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause || dt == 0.0f)
        {
            HideNameTags();
            return;
        }
        AdvanceNameTagFade(dt);
        ProjectNameTags();
        LayoutNameTags(std::min(dt, 0.1f));
        ShadeGhostsByOverlap();
    }

    bool LoadGhostFromFile(const std::string& path, int category) { return false; }

    // Name tags (ReplayManager_NameTags.cpp).
    void RegisterNameTag(PlayerName* tag);
    void UnregisterNameTag(PlayerName* tag);
    const Hx::ComponentList& GetNameTags() const { return nameTags; }
    void SetNameTagFadeRising(bool rising) { nameTagFadeRising = rising; }
    bool IsNameTagFadeRising() const { return nameTagFadeRising; }
    float GetNameTagFade() const { return nameTagFade; }
    void AdvanceNameTagFade(float dt);
    void HideNameTags();
    void ProjectNameTags();
    void LayoutNameTags(float dt);
    void ShadeGhostsByOverlap();

private:
    Hx::ComponentList nameTags;
    float nameTagFade = 0.0f;
    bool nameTagFadeRising = false;

    static inline ReplayManager_* instance = nullptr;
};

} // namespace Vo
