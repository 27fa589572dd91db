#pragma once

namespace Vo
{

// What the levels ask of the menus: the pause, name-entry and results pages, and whether the
// pause may open. The menus belong to the front end, a library above the levels; they publish
// themselves here while they live.
class IGameMenus
{
public:
    virtual ~IGameMenus() = default;

    // The live menus, or null.
    static IGameMenus* GetInstance() { return published; }

    virtual void ClearAllMenus() = 0;
    virtual bool IsPageStackEmpty() const = 0;
    // "High Scores" is offered only where the race level keeps scores and is not the credits.
    virtual void CreatePauseMenu(bool offerHighScores) = 0;
    virtual void CreateNameEntryMenu() = 0;
    // At a race finish (fromMenu false) the page shows the player's run at that rank.
    virtual void CreateResultsMenu(int category, int rank, bool fromMenu) = 0;
    // While blocked, the pause button does not open the pause menu (the race's finish).
    virtual void SetPauseBlocked(bool blocked) = 0;
    virtual bool IsPauseBlocked() const = 0;

protected:
    static inline IGameMenus* published = nullptr;
};

} // namespace Vo
