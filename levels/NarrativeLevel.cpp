/*
 * Plays the picture pages one after another and then starts the story. VTransitionIn fills the
 * page list and shows the first page; VOnUpdate then runs each page through fade in, hold and fade
 * out, and ShowNextPage swaps in the next pair of objects. When the list runs out, or a key is
 * down, StartStory takes over. The brightness, text fade and timer are shared by the phases, so
 * each phase hands them over in the state the next one expects.
 */
#include "levels/NarrativeLevel.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"

#include <algorithm>

namespace Vo
{

namespace
{

// Picture and text names alternate, and ShowNextPage takes them two at a time, so a new page needs
// both, in this order.
constexpr const char* PageNames[] = {"Narrative1",     "Narrative1Text", "Narrative2",
                                     "Narrative2Text", "Narrative3",     "Narrative3Text"};
constexpr const char* BlueprintFiles[] = {"Objects/Narrative1.xml", "Objects/Narrative1Text.xml",
                                          "Objects/Narrative2.xml", "Objects/Narrative2Text.xml",
                                          "Objects/Narrative3.xml", "Objects/Narrative3Text.xml",
                                          "Objects/splashCam.xml"};
constexpr uint32_t StartSound = 0xA434830D;
constexpr uint32_t StorySound = 0x83AA40B9;
constexpr float PictureFadeRate = 2.0f;
constexpr float TextFadeRate = 6.0f;
// With these rates a page takes about four seconds: half a second in, three held, half a second
// out. The text needs only a sixth of a second each way.
constexpr float PageHoldSeconds = 3.0f;

// The text's drift per frame, in widths of a 1280-pixel screen, after page 1, 2 and 3.
constexpr Hx::Vec2 Drift[] = {{0.1f, -0.03f}, {-0.11f, 0.03f}, {-0.03f, 0.06f}};

Hx::Vec2 BackBuffer()
{
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    return graphics ? Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]) : Hx::Vec2();
}

} // namespace

Hx::Vec2 NarrativeLevel::PageScale(float width, float height)
{
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    // 0.625 is 10/16. On 1920 x 1080 the halves are 960 and 540, a ratio of 0.5625, so the page
    // becomes 960 x 600 and 60 pixels are lost at top and bottom. On 1280 x 1024 the ratio is 0.8,
    // so the height rules and the page becomes 819.2 x 512, cut at the sides.
    return h / w > 0.625f ? Hx::Vec2(h * 1.6f, h) : Hx::Vec2(w, w * 0.625f);
}

void NarrativeLevel::VLoad()
{
    ForgetMissing();
    // The start-up's manifest lists them already; a file is added only once, as adding one
    // slows every later blueprint lookup.
    if (G::Factory)
        for (const char* file : BlueprintFiles)
            if (G::Factory->GetBlueprintNames(file).empty())
                G::Factory->AddBlueprint(file);
    ActivateCamera(CreateNamed("splashCam", "SplashCam"), "SplashCam");
    SetMeshColor(CreateNamed("skybox", nullptr), 0.0f, 0.0f, 0.0f, 0.0f);
    // Empty handles keep ShowNextPage from destroying anything when it puts up the first page.
    picture = text = Hx::GameObjectHandle();
    phase = FadingIn;
    nextPageName = 0;
    holdTimer = 0.0f;
    ResetScreenEffects();
    PostSound(StartSound);
}

void NarrativeLevel::VUnload()
{
    ResetScreenEffects();
}

int NarrativeLevel::VTransitionIn(float)
{
    SetUpPads();
    holdTimer = pictureBrightness = textFade = 0.0f;
    holdTime = PageHoldSeconds;
    phase = FadingIn;
    nextPageName = 0;
    ResetScreenEffects();
    // The list and nextPageName must be set before ShowNextPage, which would otherwise find no
    // page and start the story at once.
    pageNames.assign(std::begin(PageNames), std::end(PageNames));
    ShowNextPage();
    SetMeshColor(G::Factory ? G::Factory->GetGameObject("skybox") : nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    return 1;
}

void NarrativeLevel::VOnUpdate(float dt)
{
    // Leaves before the phases run, so the page is not stepped any further in the frame that
    // starts the story.
    if (AnyKeyDown(MouseRule::Anywhere))
    {
        StartStory();
        return;
    }
    switch (phase)
    {
    case FadingIn:
        pictureBrightness += PictureFadeRate * dt;
        if (pictureBrightness > 1.0f)
        {
            pictureBrightness = 1.0f;
            phase = Holding;
            holdTimer = 0.0f;
        }
        break;
    case Holding:
        holdTimer += dt;
        // The text begins to appear only once the picture is at full brightness, and stays clamped
        // at 1 for the rest of the hold.
        textFade = std::min(1.0f, textFade + TextFadeRate * dt);
        if (holdTimer > holdTime)
            phase = FadingOut;
        break;
    default:
        pictureBrightness -= PictureFadeRate * dt;
        textFade = std::max(0.0f, textFade - TextFadeRate * dt);
        if (pictureBrightness < 0.0f)
        {
            // Both fades start the next page from exactly 0, without the overshoot of the last
            // step. After the last page ShowNextPage starts the story instead.
            pictureBrightness = textFade = 0.0f;
            phase = FadingIn;
            holdTime = PageHoldSeconds;
            ShowNextPage();
        }
        break;
    }
    Hx::GameObject* shownPicture = picture.getNonConst();
    Hx::GameObject* shownText = text.getNonConst();
    if (shownPicture && shownText)
    {
        SetMeshColor(shownPicture, pictureBrightness, pictureBrightness, pictureBrightness, 1.0f);
        // The text picture comes in over its page as the page is held, and goes before it.
        SetMeshColor(shownText, 1.0f, 1.0f, 1.0f, textFade);
    }
    DriftText();
}

void NarrativeLevel::DriftText()
{
    Hx::GameObject* shownText = text.getNonConst();
    // nextPageName already points past the shown page: it is 2 while page 1 is up, which gives
    // index 0. The range check covers the time before the first page.
    const int page = nextPageName / 2 - 1;
    if (!shownText || page < 0 || page >= static_cast<int>(std::size(Drift)))
        return;
    // Scales the drift with the screen width: at 1920 the factor is 1.5, so the first text moves
    // 0.15 in x per frame.
    const float e = BackBuffer().x / 1280.0f;
    Hx::Transform& transform = shownText->GetTransform();
    const Hx::Vec3 at = transform.GetPos();
    transform.SetPos(Hx::Vec3(at.x + Drift[page].x * e, at.y + Drift[page].y * e, at.z));
}

void NarrativeLevel::ShowNextPage()
{
    Hx::GameObject* shownPicture = picture.getNonConst();
    Hx::GameObject* shownText = text.getNonConst();
    if (shownPicture && shownText && G::Factory)
    {
        G::Factory->DestroyGameObject(shownPicture);
        G::Factory->DestroyGameObject(shownText);
    }
    // A page needs two names. With six names the pages start at 0, 2 and 4, and at 6 the story
    // begins.
    if (nextPageName + 1 >= static_cast<int>(pageNames.size()))
    {
        StartStory();
        return;
    }
    Hx::GameObject* newPicture = CreateNamed(pageNames[static_cast<size_t>(nextPageName)].c_str(), nullptr);
    Hx::GameObject* newText = CreateNamed(pageNames[static_cast<size_t>(nextPageName) + 1].c_str(), nullptr);
    const Hx::Vec2 size = BackBuffer();
    const Hx::Vec2 scale = PageScale(size.x, size.y);
    for (Hx::GameObject* object : {newPicture, newText})
        if (object)
        {
            Hx::Transform& transform = object->GetTransform();
            transform.SetPos(Hx::Vec3(size.x * 0.5f, size.y * 0.5f, transform.GetPosZ()));
            transform.SetScaleX(scale.x);
            transform.SetScaleY(scale.y);
        }
    // An object that could not be created leaves an empty handle, and VOnUpdate then leaves the
    // page's colours alone while the phases still run on.
    picture = newPicture ? newPicture->GetHandle() : Hx::GameObjectHandle();
    text = newText ? newText->GetHandle() : Hx::GameObjectHandle();
    nextPageName += 2;
    SetMeshColor(newPicture, 0.0f, 0.0f, 0.0f, 1.0f);
    SetMeshColor(newText, 0.0f, 0.0f, 0.0f, 0.0f);
}

void NarrativeLevel::StartStory()
{
    AllLevelData* levels = AllLevelData::GetInstance();
    // The chain stops at the first failure, so set 1 is read only when two sets exist, and the
    // number and data are set only after the set is chosen. A true result also means levels is not
    // null, which the start below relies on.
    const bool started = levels && levels->GetLevelSets().size() >= 2 &&
                         levels->SetCurrentLevelSet(levels->GetLevelSets()[1].name) &&
                         levels->SetCurrentLevelNumber(0) && levels->SetCurrentLevelData();
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);
    if (!started || !levels->StartCurrentLevel())
    {
        // With no story set to start the player is not left on a black screen.
        Debug::Log(__FILE__, __LINE__, "NarrativeLevel::StartStory",
                   "no second level set to start the story with: back to the main menu");
        ChangeLevel("MainMenuLevel");
    }
    ResetTint();
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->exposure = 0.0f;
    PostSound(StorySound);
}

} // namespace Vo
