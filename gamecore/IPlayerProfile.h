#pragma once
#include <set>
#include <string>

namespace Vo
{

// What the car, the triggers and the levels ask of the player's saved profile: settings,
// lifetime counters and unlocked levels. The save data belongs to the frontend, which comes
// after them; it implements this face and publishes it while it lives.
class IPlayerProfile
{
public:
    // Lifetime counters kept in the save.
    enum Statistic
    {
        OverheatDeaths,
        Suicides,
        HighSpeedDeaths,
        Points,
        BiggestTrick,
        TricksLanded,
        BarrelRolls,
        WallRideDistance,
        CeilingRideDistance,
        BestScoreOnOneLevel,
        TimePlayed,
        StreetlightsBroken,
        ScreensBroken,
        MostScreensBrokenOnOneLevel,
        StatisticCount
    };

    virtual ~IPlayerProfile() = default;

    // Null while no profile lives.
    static IPlayerProfile* GetInstance() { return published; }

    // False without a profile.
    static bool IsLevelUnlocked(const std::string& fileKey)
    {
        return published && published->GetUnlockedLevels().count(fileKey) != 0;
    }
    // Seconds: 120, 300, 600, and 1200 for any other choice.
    static float GetStuntDuration(int choice)
    {
        switch (choice)
        {
        case 0:
            return 120.0f;
        case 1:
            return 300.0f;
        case 2:
            return 600.0f;
        default:
            return 1200.0f;
        }
    }

    virtual double GetStatistic(Statistic statistic) const = 0;
    virtual void AddToStatistic(Statistic statistic, double amount) = 0;

    // The setting "control_scheme": 0 basic controls, 1 advanced controls; setting it runs
    // the scheme's script.
    virtual int GetControlScheme() const = 0;
    virtual void SetControlScheme(int scheme) = 0;
    virtual bool GetShowHud() const = 0;
    // Flips the pitch of the open wings and of the jets while they are open.
    virtual bool GetInvertFlightY() const = 0;
    virtual bool GetRumble() const = 0;
    virtual float GetMusicVolume() const = 0;
    virtual float GetSfxVolume() const = 0;
    virtual float GetAnnouncerVolume() const = 0;
    virtual float GetMasterVolume() const = 0;
    virtual int GetStuntDurationChoice() const = 0;

    virtual const std::set<std::string>& GetUnlockedLevels() const = 0;
    virtual void UnlockLevel(const std::string& fileKey) = 0;

    // Writes to the user folder; without one the progress stays in memory (reported once).
    virtual bool Save() = 0;

protected:
    inline static IPlayerProfile* published = nullptr;
};

} // namespace Vo
