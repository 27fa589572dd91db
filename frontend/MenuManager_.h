#pragma once
#include "hexmoor/core/ISystem.h"

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system. It keeps only what the race levels ask of it: the
// pause-blocked flag and whether a page is open; its pages show nothing yet.
class MenuManager_ : public Hx::ISystem
{
public:
    MenuManager_();
    ~MenuManager_() override;
    MenuManager_(const MenuManager_&) = delete;
    MenuManager_& operator=(const MenuManager_&) = delete;

    static MenuManager_* GetInstance() { return instance; }

    const char* VName() override { return "MenuManager"; }
    void VUpdate(float) override {}

    void ClearAllMenus() { openPages = 0; }
    void CreatePauseMenu() { openPages = 1; }
    // Without the results and name-entry pages the player goes on as if he had accepted
    // the name and chosen "Continue".
    void CreateResultsMenu(int category, int rank, bool fromMenu);
    void CreateNameEntryMenu();
    bool IsPageStackEmpty() const { return openPages == 0; }

    // While set, "Pause" opens no pause menu (the race has finished).
    bool pauseBlocked = false;

private:
    static MenuManager_* instance;
    int openPages = 0;
};
