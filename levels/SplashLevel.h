#pragma once
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/SceneLevel.h"

#include <string>
#include <vector>

namespace Vo
{

// The first level: four full-screen logos, each faded in from black, held and faded out,
// then the main menu. Any key skips the logo on show once it has faded in.
class SplashLevel : public SceneLevel
{
public:
    enum Phase : int
    {
        FadingIn = 0,
        Holding = 1,
        FadingOut = 2,
    };

    static constexpr float FadeRate = 1.75f;

    void VLoad() override;
    void VUnload() override;
    int VTransitionIn(float dt) override;
    void VOnUpdate(float dt) override;

    void ShowNextLogo();
    // The factor a logo drawn for 1920 x 1200 is scaled by to fit a width x height screen.
    static float LogoScale(float width, float height);

    int GetLogoIndex() const { return logoIndex; }
    int GetPhase() const { return phase; }
    float GetBrightness() const { return brightness; }
    const Hx::GameObjectHandle& GetCurrentLogo() const { return currentLogo; }

private:
    std::vector<std::string> logoNames;
    Hx::GameObjectHandle currentLogo;
    int logoIndex = -1;
    int phase = FadingIn;
    float holdTimer = 0.0f;
    float brightness = 0.0f;
    std::vector<float> holdTimes;
    float fadeRate = FadeRate;
};

} // namespace Vo
