/*
 * Rolls one picture up the screen at a steady rate plus the player's input, then changes to the
 * main menu. VLoad clears the old objects, creates the picture and camera, and records the
 * picture's own scale in creditsSize. VTransitionIn and VOnUpdate work out their sizes from that
 * record, because the live transform already holds a fitted scale. VTransitionIn has to put the
 * picture at its start before VOnUpdate begins to move it. The level ends when the picture passes
 * its end height, when there is no picture, or when the skip completes.
 */
#include "levels/CreditsLevel.h"

#include "gamecore/IPlayerFeedback.h"
#include "gamecore/IPlayerProfile.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

namespace
{

constexpr int CreditsMusic = 4;
constexpr int CreditsAchievement = 30;
// From looking down to looking 30 degrees above the horizon, which keeps the earth out of view.
constexpr float SkyPitch = 2.0944f;

// Esc, the pad's Back and Start, Space, the pad's A, Y, X and B, and Enter.
constexpr int QuitCodes[] = {Hx::key_ESCAPE, Hx::xpad1_BACK, Hx::xpad1_START, Hx::key_SPACE, Hx::xpad1_A,
                             Hx::xpad1_Y,    Hx::xpad1_X,    Hx::xpad1_B,     Hx::key_RETURN};

Hx::Vec2 BackBuffer()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    return graphics ? Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]) : Hx::Vec2();
}

// Sets the X and Y scale from the given size instead of multiplying the current scale, so calling
// it every frame does not compound. The Z scale is left alone.
void Fit(Hx::GameObject& picture, const Hx::Vec2& size, float k)
{
    Hx::Transform& transform = picture.GetTransform();
    transform.SetScaleX(size.x * k);
    transform.SetScaleY(size.y * k);
}

} // namespace

// The smaller ratio keeps the proportions and lets neither side overflow: a 1024 x 2048 picture on
// a 1920 x 1080 screen gives min(1.875, 0.527) = 0.527. The size test has to come first, as it
// guards both divisions.
float CreditsLevel::FitScale(const Hx::Vec2& size, float width, float height)
{
    if (size.x <= 0.0f || size.y <= 0.0f)
        return 0.0f;
    return std::min(width / size.x, height / size.y);
}

void CreditsLevel::VLoad()
{
    ForgetMissing();
    ResetTint();
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
    for (const int code : QuitCodes)
        Hx::Input_::BindDigital("Quit", code);
    Hx::Input_::BindAnalog("Credits_UpDown", Hx::xpad1_AXIS_LY_N);
    Hx::Input_::BindAnalog("Credits_UpDown", Hx::xpad1_AXIS_RY_N);
    Hx::Input_::BindAnalog("Credits_UpDown", Hx::key_DOWN, Hx::key_UP);
    Hx::Input_::BindAnalog("Credits_UpDown", Hx::key_S, Hx::key_W);

    const Hx::Vec2 screen = BackBuffer();
    // Cleared first, so that a picture that cannot be created does not leave the size of an
    // earlier load behind.
    creditsSize = Hx::Vec2();
    if (Hx::GameObject* picture = CreateFrom(PictureName))
    {
        // VTransitionIn and VOnUpdate look the picture up by this name.
        picture->NameObject(PictureName);
        const Hx::Transform& transform = picture->GetTransform();
        creditsSize = Hx::Vec2(transform.GetScaleX(), transform.GetScaleY());
        Fit(*picture, creditsSize, FitScale(creditsSize, screen.x, screen.y));
        picture->GetTransform().SetPos(
            Hx::Vec3(screen.x * 0.5f, -screen.y, picture->GetTransform().GetPosZ()));
        picture->Initialize(0);
    }
    Hx::GameObject* camera = CreateNamed("splashCam", "CreditsCam");
    // The splash's camera looks straight down; the credits roll over the sky above the horizon.
    if (camera)
        camera->GetTransform().SetOrient(Hx::Mtx33::RotateX(SkyPitch));
    ActivateCamera(camera, "CreditsCam");
    SetMeshColor(CreateNamed("skybox", nullptr), 0.0f, 0.0f, 0.0f, 0.0f);
    Vo::ChangeMusicMessage music(CreditsMusic);
    Hx::Message_System::GetInstance()->Send(&music);
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->SetActiveState(0);
}

void CreditsLevel::VUnload()
{
    Hx::Input_::ClearDigital("Quit");
    ResetScreenEffects();
}

int CreditsLevel::VTransitionIn(float)
{
    SetUpPads();
    const Hx::Vec2 screen = BackBuffer();
    if (Hx::GameObject* picture = FindNamed(PictureName))
    {
        // Twice the fit, starting two screen heights below zero. On a 1080-high screen a picture
        // limited by its height gets a Y scale of 2160 and starts at -2160.
        Fit(*picture, creditsSize, 2.0f * FitScale(creditsSize, screen.x, screen.y));
        picture->GetTransform().SetPos(
            Hx::Vec3(screen.x * 0.5f, -2.0f * screen.y, picture->GetTransform().GetPosZ()));
    }
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->exposure = 1.0f;
    if (Vo::IPlayerFeedback* feedback = Vo::IPlayerFeedback::GetInstance())
        feedback->AwardAchievement(CreditsAchievement);
    if (Vo::IPlayerProfile* profile = Vo::IPlayerProfile::GetInstance())
        profile->Save();
    Hx::GameObject* hint = CreateNamed("skip_intro_text", nullptr);
    // Without a hint the handle is emptied, so it cannot keep pointing at the object of an earlier
    // visit.
    skipHint = hint ? hint->GetHandle() : Hx::GameObjectHandle();
    skip.Reset();
    skip.Bind();
    return 1;
}

void CreditsLevel::VOnUpdate(float dt)
{
    const Hx::Vec2 screen = BackBuffer();
    Hx::GameObject* picture = FindNamed(PictureName);
    if (picture)
    {
        // Refitted every frame, so the picture follows a change of the back buffer's size. Only X
        // is set again here, since Y carries the scroll's progress.
        Fit(*picture, creditsSize, 2.0f * FitScale(creditsSize, screen.x, screen.y));
        picture->GetTransform().SetPosX(screen.x * 0.5f);
    }
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
    {
        graphics->exposureA = graphics->exposureB = 1.0f;
        graphics->resetExposureChain = true;
    }
    // Without the picture there is nothing to scroll: the credits are over.
    bool over = !picture;
    if (picture)
    {
        Hx::Transform& transform = picture->GetTransform();
        // For a picture fitted to twice the screen's height, its lower edge has left the top.
        const float end = transform.GetScaleY() * 1.5f;
        // With the 1080-high screen the end is 2160 * 1.5 = 3240, so the way from -2160 is 5400
        // pixels, or 108 seconds without input. At 60 frames a second, full input adds or takes
        // 600 pixels a second.
        if (transform.GetPosY() < end)
            transform.SetPosY(transform.GetPosY() + ScrollSpeed * dt +
                              UpDownStep * Hx::Input_::GetAnalog("Credits_UpDown"));
        over = transform.GetPosY() >= end;
    }
    if (over)
        ChangeLevel("MainMenuLevel");
    if (skip.Update(dt))
        ChangeLevel("MainMenuLevel");
    // Done after the scroll step, so running back cannot leave the picture below its start. The
    // limit repeats the start position set in VTransitionIn; change both together.
    if (picture && picture->GetTransform().GetPosY() < -2.0f * screen.y)
        picture->GetTransform().SetPosY(-2.0f * screen.y);
}
