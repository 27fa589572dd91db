#pragma once

namespace Vo
{

// Awards achievements from game events; published while it lives. Its rules come with the front end.
class PlayerFeedbackTracking
{
public:
    PlayerFeedbackTracking();
    ~PlayerFeedbackTracking();
    PlayerFeedbackTracking(const PlayerFeedbackTracking&) = delete;
    PlayerFeedbackTracking& operator=(const PlayerFeedbackTracking&) = delete;

    static PlayerFeedbackTracking* GetInstance() { return instance; }

private:
    static PlayerFeedbackTracking* instance;
};

} // namespace Vo

// Builds the list of listed achievements; start-up calls it once after the tracker exists.
void InitListedAchievements();
