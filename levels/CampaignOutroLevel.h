#pragma once
#include "levels/CampaignSceneLevel.h"

namespace Vo
{

// The story's closing scene: the camera flies out of the street past the core as it blows
// up, the scene fades under the story's last text, and the driven credits follow. Entering it
// unlocks the "Zuviraz". Its physics steps coarsely, for the debris, until it is left.
class CampaignOutroLevel : public CampaignSceneLevel
{
public:
    enum Stage : int
    {
        Start = 0,
        Flight = 1,
        Explosion = 2,
        FadeOut = 3,
        TextFade = 4,
    };

    static constexpr const char* UnlockedVehicle = "Zuviraz";
    static constexpr const char* BuildingName = "corebuilding";
    static constexpr int Music = 15;
    static constexpr float SceneFixedStep = 0.03f;

    void VLoad() override;
    int VTransitionIn(float dt) override;
    int VTransitionOut(float dt) override;
    void VOnUpdate(float dt) override;

    void GoToCredits();

protected:
    void Skip() override { GoToCredits(); }
};

} // namespace Vo
