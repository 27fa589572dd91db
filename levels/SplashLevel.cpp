/*
 * Runs the logo sequence as a small state machine. VLoad fills the list of names and creates the
 * camera and backdrop, and VTransitionIn, which needs that list, resets the timers and shows the
 * first logo. VOnUpdate then drives one brightness value up, holds it and brings it down, and at
 * black calls ShowNextLogo, which swaps the logo or, past the last one, changes to the main menu.
 */
#include "levels/SplashLevel.h"

#include "audio/AudioLogic.h"
#include "gamecore/IPlayerProfile.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

namespace
{

constexpr struct
{
    const char* blueprint;
    float holdSeconds;
} Logos[] = {
    {"MwLogo", 2.75f}, {"BrasshawkLogo", 2.75f}, {"XboxControlLogo", 4.0f}, {"ScratchScreen", 10.0f}};

// Logos are drawn for a 1920 x 1200 screen.
constexpr float LayoutWidth = 1920.0f;

} // namespace

float SplashLevel::LogoScale(float width, float height)
{
    // The narrower side decides, and both branches meet at 0.5 for 1920 x 1200. At 1920 x 1080 the
    // ratio is 0.5625, so the height rules: 1080 * 0.5 * 1.6 / 1920 = 0.45. At 1600 x 1200 it is
    // 0.75, so the width rules: 1600 * 0.5 / 1920, about 0.417.
    return height / width > 0.625f ? width * 0.5f / LayoutWidth : height * 0.5f * 1.6f / LayoutWidth;
}

void SplashLevel::VLoad()
{
    ForgetMissing();
    if (AudioLogic* audio = AudioLogic::GetInstance(); audio && IPlayerProfile::GetInstance())
    {
        const IPlayerProfile& player = *IPlayerProfile::GetInstance();
        audio->SetAnnouncerVolume(player.GetAnnouncerVolume());
        audio->SetMusicVolume(player.GetMusicVolume());
        audio->SetMasterVolume(player.GetMasterVolume());
        audio->SetSfxVolume(player.GetSfxVolume());
    }
    // Filled afresh, so that entering the splash again shows the four logos once more.
    logoNames.clear();
    for (const auto& logo : Logos)
        logoNames.emplace_back(logo.blueprint);
    ActivateCamera(CreateNamed("splashCam", "SplashCam"), "SplashCam");
    SetMeshColor(CreateNamed("skybox", nullptr), 0.0f, 0.0f, 0.0f, 0.0f);
    currentLogo = Hx::GameObjectHandle();
    phase = FadingIn;
    logoIndex = -1;
    holdTimer = 0.0f;
}

void SplashLevel::VUnload()
{
    ResetScreenEffects();
}

int SplashLevel::VTransitionIn(float)
{
    SetUpPads();
    brightness = 0.0f;
    holdTimer = 0.0f;
    fadeRate = FadeRate;
    phase = FadingIn;
    // One before the first entry, because ShowNextLogo increments the index before using it.
    logoIndex = -1;
    holdTimes.clear();
    for (const auto& logo : Logos)
        holdTimes.push_back(logo.holdSeconds);
    ResetScreenEffects();
    SetMeshColor(G::Factory ? G::Factory->GetGameObject("skybox") : nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    ShowNextLogo();
    return 1;
}

void SplashLevel::VOnUpdate(float dt)
{
    // Once the last logo is gone the index is 4, one past the table, and the hold time falls back
    // to 0.
    const float holdTime = logoIndex >= 0 && logoIndex < static_cast<int>(holdTimes.size())
                               ? holdTimes[static_cast<size_t>(logoIndex)]
                               : 0.0f;
    // Twice the hold time is over the limit tested below, so the fade-out phase is set in this
    // same update. Keys during either fade do nothing.
    if (phase == Holding && AnyKeyDown(MouseRule::InsidePicture))
        holdTimer = 2.0f * holdTime;
    switch (phase)
    {
    case FadingIn:
        // At 1.75 per second a full fade takes about 0.57 seconds.
        brightness += fadeRate * dt;
        if (brightness > 1.0f)
        {
            brightness = 1.0f;
            phase = Holding;
            holdTimer = 0.0f;
        }
        break;
    case Holding:
        holdTimer += dt;
        if (holdTimer > holdTime)
            phase = FadingOut;
        break;
    default:
        brightness -= fadeRate * dt;
        if (brightness < 0.0f)
        {
            brightness = 0.0f;
            phase = FadingIn;
            ShowNextLogo();
        }
        break;
    }
    // Opacity stays at 1 and only the colour changes, so the logo fades from and to black.
    SetMeshColor(currentLogo.getNonConst(), brightness, brightness, brightness, 1.0f);
}

void SplashLevel::ShowNextLogo()
{
    if (Hx::GameObject* logo = currentLogo.getNonConst(); logo && G::Factory)
        G::Factory->DestroyGameObject(logo);
    // Cleared before the early returns below, so the handle does not go on naming the destroyed
    // logo.
    currentLogo = Hx::GameObjectHandle();
    ++logoIndex;
    if (logoIndex >= static_cast<int>(logoNames.size()))
    {
        ChangeLevel("MainMenuLevel");
        return;
    }
    Hx::GameObject* logo = CreateNamed(logoNames[static_cast<size_t>(logoIndex)].c_str(), nullptr);
    // A missing blueprint leaves nothing on show, but the phases still run their full time before
    // the next logo.
    if (!logo)
        return;
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const float width = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float height = graphics ? graphics->backBufferSize[1] : 0.0f;
    // LogoScale divides by the width, so without a known screen size the logo keeps its own scale
    // and position.
    if (width > 0.0f)
    {
        const float k = LogoScale(width, height);
        Hx::Transform& transform = logo->GetTransform();
        transform.SetScaleX(transform.GetScaleX() * k);
        transform.SetScaleY(transform.GetScaleY() * k);
        transform.SetPos(Hx::Vec3(width * 0.5f, height * 0.5f, transform.GetPosZ()));
    }
    SetMeshColor(logo, 0.0f, 0.0f, 0.0f, 1.0f);
    currentLogo = logo->GetHandle();
}

} // namespace Vo
