#pragma once
#include "gameplay/cinema/IIntroSceneState.h"
#include "levels/CampaignSceneLevel.h"

namespace Vo
{

// The story's opening scene: the camera climbs a spiral round the core's tower, the eye
// flickers on and the arms spark, the camera flies back down the street, the scene fades to
// black under the story's text, and the story's first race starts. Holding Y skips to it.
class CampaignIntroLevel : public CampaignSceneLevel, public IIntroSceneState
{
public:
    enum Stage : int
    {
        Settle = 0,
        Spiral = 1,
        Pause = 2,
        Flicker = 3,
        EyeOn = 4,
        FadeOut = 5,
        Black = 6,
        FlyThrough = 7,
        TextFade = 8,
    };

    static constexpr const char* EyeName = "coreeye";
    static constexpr int Music = 14;

    void VLoad() override;
    int VTransitionIn(float dt) override;
    void VOnUpdate(float dt) override;

    // Level 1 of the first level set; the main menu, with one log line, when there is none.
    void StartStory();

    int GetSceneState() const override { return stage; }
    float GetStateTimer() const override { return stageTimer; }
    float GetStateDuration() const override { return stageTime; }
    bool IsFlickerOn() const { return flickerOn; }

protected:
    void Skip() override { StartStory(); }

private:
    void SetEyeOn(bool on);
};

} // namespace Vo
