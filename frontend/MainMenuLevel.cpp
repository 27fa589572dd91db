/*
 * Builds the menu scene, fades it in and keeps it in step with the chosen vehicle. VLoad clears
 * the earlier objects and menus, loads the layer file, names its objects and sets up the camera;
 * later lookups go by those names, so the naming has to come before a car is replaced. VOnUpdate
 * drives two separate fades, sceneFade for exposure and page colour and coverTimer for the cover
 * mesh, opens the main menu page and lets UpdateTitle fade the logo. shownVehicle records what is
 * on show, so FollowVehicle rebuilds only when the selection differs.
 */
#include "frontend/MainMenuLevel.h"

#include "frontend/MenuManager_.h"
#include "gamecore/AnnouncerPhraseTable.h"
#include "gamecore/IPlayerFeedback.h"
#include "gamecore/IPlayerProfile.h"
#include "gamecore/IVehicleChoice.h"
#include "gameplay/cameras/CameraPanLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"

#include <algorithm>
#include <utility>

namespace Vo
{

namespace
{

constexpr uint32_t LoadSounds[] = {0x1126641D, 0xA91A1B09, 0x6885573D};
constexpr int MenuMusic = 1;
constexpr int PadConnectedAchievement = 28;
constexpr int NoPadAchievement = 29;
constexpr int ArcadeAction = 68;
constexpr int EditorKey = 192;
constexpr int CtrlKey = 17;
constexpr const char* Van = "Zuviraz";
constexpr const char* GoldCar = "Vuvarizerare";
constexpr const char* StandardCar = "Vizaviroziv";

// The scene's objects the level finds by name carry no name in the level file: they take it
// from their blueprint.
constexpr std::pair<const char*, const char*> NamedBlueprints[] = {
    {"CarDummy", "cardummy"},         {"CarDummyFly", "cardummyfly"},
    {"CarDummy_Gold", "cardummy"},    {"CarDummyFly_Gold", "cardummyfly"},
    {"MainMenuHack", "MainMenuHack"},
};

// Only nameless objects are touched, so a name they already have wins over the table. The gold and
// the standard blueprints share their names, which lets PlaceMenuCars find whichever car stands
// there.
void NameSceneObjects(const Hx::LevelLayerFile& file)
{
    for (const Hx::LevelLayer* layer : file.GetLayers())
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
            if (Hx::GameObject* object = handle.getNonConst(); object && object->GetName().empty())
                for (const auto& [blueprint, name] : NamedBlueprints)
                    if (object->GetBlueprintName() == blueprint)
                        object->NameObject(name);
}

// Without a current vehicle the standard car's name is used, so the callers need no case for
// "none".
std::string SelectedVehicle()
{
    const IVehicleChoice* vehicles = IVehicleChoice::GetInstance();
    const VehicleInfo* vehicle = vehicles ? vehicles->GetCurrentVehicle() : nullptr;
    return vehicle ? vehicle->name : StandardCar;
}

Hx::GameObject* Named(const char* name)
{
    return G::Factory ? G::Factory->GetGameObject(name) : nullptr;
}

Hx::Vec2 BackBuffer()
{
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    return graphics ? Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]) : Hx::Vec2();
}

// The mesh's fourth colour byte, the opacity times 10.
void SetMeshOpacity(Hx::GameObject* object, float opacity)
{
    RenderMesh* mesh =
        object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
    if (!mesh)
        return;
    // Unpacked first so that the other three channels keep their values.
    Hx::Vec4 color = RenderMesh::UnpackColor(mesh->color1);
    color.w = opacity;
    mesh->SetColor1(color);
}

void RequestFrameCapture()
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->frameCaptureFlag = true;
}

} // namespace

Hx::Vec3 MainMenuLevel::TitlePosition(float width, float height)
{
    // The horizontal share depends on the shape of the screen: 1920x1080 has an aspect of 1.78 and
    // puts the title at x 480, 1280x1024 has 1.25 and gives 422.4, and exactly 1.6, as 1280x800,
    // gives 352. The height must not be zero.
    const float aspect = width / height;
    const float f = aspect < 1.6f ? 0.33f : aspect > 1.6f ? 0.25f : 0.275f;
    return Hx::Vec3(width * f, height * 0.76f, 1.0f);
}

Hx::Vec3 MainMenuLevel::TitleScale(float height)
{
    // Depends on the height alone, so the logo keeps its shape on wide screens: 561.6 by 280.8 at
    // a height of 1080.
    return Hx::Vec3(height * 0.52f, height * 0.26f, 1.0f);
}

void MainMenuLevel::VLoad()
{
    ForgetMissing();
    titleOpacity = 0.0f;
    sceneFade = 0.0f;
    sceneFadeRate = 1.0f;
    ResetTint();
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
    if (MenuManager_* menus = MenuManager_::GetInstance())
        menus->ClearAllMenus();
    for (uint32_t sound : LoadSounds)
        PostSound(sound);
    // Created fully transparent; UpdateTitle raises the opacity once the scene has begun to show.
    SetMeshOpacity(CreateNamed("tarvic_title", "tarvic_title"), 0.0f);
    coverTimer = 0.0f;
    coverTime = 0.25f;
    menuCreated = false;
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->SetActiveState(0);
    if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance())
        if (const Hx::LevelLayerFile* file = layers->LoadLayerFile(LevelFile))
            NameSceneObjects(*file);

    // The player's control scheme binds "StartGame" among the car's keys; the last level left
    // it cleared.
    if (IPlayerProfile* player = IPlayerProfile::GetInstance())
        player->SetControlScheme(player->GetControlScheme());

    const std::string vehicle = SelectedVehicle();
    if (vehicle == Van)
    {
        CreateMenuCamera("menu_camera_van", "menu_cam_van");
        shownVehicle = Van;
    }
    else
    {
        CreateMenuCamera("menu_camera", "menu_cam");
        // The car objects of the layer file are exchanged only for the gold car here.
        // PlaceMenuCars looks them up by name, so NameSceneObjects must have run.
        if (vehicle == GoldCar)
            PlaceMenuCars("CarDummy_Gold", "CarDummyFly_Gold");
        shownVehicle = vehicle == GoldCar ? GoldCar : StandardCar;
    }
    ResetScreenEffects();
    RequestFrameCapture();
}

void MainMenuLevel::VUnload()
{
    Hx::Input_::ClearDigital("StartGame");
    ResetScreenEffects();
    // The scene's objects go with the level; its layer file must not pile up.
    if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance())
        layers->UnloadAllLayerFiles();
}

int MainMenuLevel::VTransitionIn(float)
{
    SetUpPads();
    // The cover starts from zero in all four channels; VOnUpdate raises it from there.
    coverColor = Hx::Vec4();
    ApplyCover();
    ChangeMusicMessage music(MenuMusic);
    Hx::Message_System::GetInstance()->Send(&music);
    if (const int title = AnnouncerPhraseTable::Find("Tarvic"); title >= 0)
        PostSound(AnnouncerPhraseTable::EventId(title));
    ResetScreenEffects();
    if (IPlayerFeedback* tracking = IPlayerFeedback::GetInstance())
    {
        tracking->ShowPendingLevelUnlocks();
        tracking->ShowPendingVehicleUnlocks();
    }
    return 1;
}

void MainMenuLevel::ApplyCover()
{
    SetMeshColor(FindNamed("MainMenuHack"), coverColor.x, coverColor.y, coverColor.z, coverColor.w);
}

Hx::GameObject* MainMenuLevel::CreateMenuCamera(const char* blueprint, const char* name)
{
    Hx::GameObject* object = CreateNamed(blueprint, name);
    if (!object)
        return nullptr;
    // A blueprint with a pan component gets its pan started; one without is made the active camera
    // by name instead.
    if (auto* pan = static_cast<CameraPanLogic*>(object->GetComponent(CameraPanLogic::ComponentId)))
        pan->StartPan();
    else
        ActivateCamera(object, name);
    return object;
}

void MainMenuLevel::PlaceMenuCars(const char* groundBlueprint, const char* flyingBlueprint)
{
    const std::pair<const char*, const char*> cars[] = {{"cardummy", groundBlueprint},
                                                        {"cardummyfly", flyingBlueprint}};
    for (const auto& [name, blueprint] : cars)
    {
        Hx::GameObject* old = FindNamed(name);
        if (!old)
            continue;
        // The new car is created before the old one goes, so a blueprint that yields no object
        // leaves the old car standing.
        Hx::GameObject* car = CreateFrom(blueprint);
        if (!car)
            continue;
        // The placement is copied before the old object is destroyed, because this reference
        // belongs to it.
        Hx::Transform& from = old->GetTransform();
        Hx::Transform& to = car->GetTransform();
        to.SetScale(from.GetScale());
        to.SetPos(from.GetPos());
        to.SetOrient(from.GetWorldOrient());
        old->DestroyEntity();
        // Named as the one it replaces, so that the next change of car finds it again.
        car->NameObject(name);
        car->Initialize(0);
    }
}

// The gold and the standard car share "menu_cam", so a change between them swaps the cars and
// leaves the camera and its pan alone. Only a change to or from the van destroys one camera and
// creates the other.
void MainMenuLevel::FollowVehicle()
{
    const std::string vehicle = SelectedVehicle();
    if (vehicle == shownVehicle)
        return;
    RequestFrameCapture();
    Hx::GameObject* camera = nullptr;
    if (vehicle == Van)
    {
        if (Hx::GameObject* standard = Named("menu_cam"))
            standard->Destroy();
        camera = CreateMenuCamera("menu_camera_van", "menu_cam_van");
    }
    else
    {
        if (vehicle == GoldCar)
            PlaceMenuCars("CarDummy_Gold", "CarDummyFly_Gold");
        else
            PlaceMenuCars("CarDummy", "CarDummyFly");
        camera = Named("menu_cam");
        if (!camera)
        {
            if (Hx::GameObject* van = Named("menu_cam_van"))
                van->Destroy();
            camera = CreateMenuCamera("menu_camera", "menu_cam");
        }
    }
    // Returning here leaves shownVehicle as it was, so the next update sees the difference again
    // and retries.
    if (!camera)
        return;
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->cameraObject = camera->GetHandle();
    shownVehicle = vehicle;
}

void MainMenuLevel::OpenMainMenu()
{
    MenuManager_* menus = MenuManager_::GetInstance();
    if (!menus)
        return;
    menus->CreateMainMenu();
    // Set only once a manager has made the page. From then on VOnUpdate does not open it again,
    // even if the page stack empties.
    menuCreated = true;
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    const Hx::NamedVariable* jump =
        variables ? variables->GetOrCreate("MainMenuLevel: Jump to Arcade menu", "0") : nullptr;
    if (jump && jump->GetInt() != 0)
        menus->DoAction(ArcadeAction);
}

void MainMenuLevel::VOnUpdate(float dt)
{
    // The editor shortcut leaves the level at once: the return skips the fades and the menu for
    // this update.
    if (Hx::Input_::GetDevKeysEnabled() && Hx::Input_::GetKeyState(CtrlKey) &&
        Hx::Input_::GetKeyStateTriggered(EditorKey))
    {
        if (AllLevelData* levels = AllLevelData::GetInstance())
            levels->SetCurrentLevelNumber(-1);
        ChangeLevel("NewEditorLevel");
        return;
    }
    FollowVehicle();
    if (IPlayerFeedback* tracking = IPlayerFeedback::GetInstance())
    {
        // Checked on each update, so plugging in a pad while the menu is open changes which
        // achievement is asked for.
        const Hx::Input_::Pad* pad = Hx::Input_::GetPad(0);
        tracking->AwardAchievement(pad && pad->connected ? PadConnectedAchievement : NoPadAchievement);
    }

    MenuManager_* menus = MenuManager_::GetInstance();
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    // The value is used before it is advanced, so the first update shows the scene at 0; at a rate
    // of 1.0 the fade takes one second. SetTopPageColor also takes the fourth component as the
    // page's opacity, and the menu manager arms no click on a page below full opacity.
    if (sceneFade < 1.0f)
    {
        if (graphics)
        {
            graphics->exposureA = graphics->exposureB = graphics->exposure = sceneFade;
            graphics->resetExposureChain = true;
        }
        if (menus)
            menus->SetTopPageColor(Hx::Vec4(1.0f, 1.0f, 1.0f, sceneFade));
        sceneFade += sceneFadeRate * dt;
    }
    else if (sceneFade < 2.0f)
    {
        // The last step of the fade may have stopped short of full, at 0.98 for example, so the
        // page gets one update at full colour. The 2.5 then lies beyond both branches, and later
        // page colours are left alone.
        if (menus)
            menus->SetTopPageColor(Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
        sceneFade = 2.5f;
    }

    coverTimer += dt;
    // With a cover time of 0.25 s, 0.1 s gives 0.4; the min holds the value at 1 once the time is
    // over.
    const float u = std::min(1.0f, coverTimer / coverTime);
    coverColor = Hx::Vec4(u, u, u, u);
    ApplyCover();

    const bool noPage = !menus || menus->IsPageStackEmpty();
    // The quotient is above 0 from the first update with a dt above 0, so the page opens then and
    // does not wait for either fade.
    if (noPage && coverTimer / coverTime > 0.0f && !menuCreated)
        OpenMainMenu();
    if (Hx::Input_::GetDigital("StartGame"))
    {
        if (noPage && !menuCreated)
            OpenMainMenu();
        ChangeLevel("CampaignLevel");
        // The cover jumps to full when the game starts, even if its own fade was still running.
        coverColor = Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
        ApplyCover();
    }
    UpdateTitle(dt);
}

void MainMenuLevel::UpdateTitle(float dt)
{
    MenuManager_* menus = MenuManager_::GetInstance();
    const MenuPage* top = menus ? menus->GetTopPage() : nullptr;
    // An empty page stack counts like the main menu, so the logo shows. From full it fades out in
    // 0.25 s; fading in takes 0.5 s and waits until sceneFade has passed 0.1.
    if (top && top->kind != MenuManager_::PageMainMenu && top->kind != MenuManager_::PageControllerPicture)
        titleOpacity = std::max(0.0f, titleOpacity - 4.0f * dt);
    else if (sceneFade > 0.1f)
        titleOpacity = std::min(1.0f, titleOpacity + 2.0f * dt);

    Hx::GameObject* title = Named("tarvic_title");
    if (!title)
        return;
    const Hx::Vec2 size = BackBuffer();
    // Placed anew on each update, so the logo follows a change in the back buffer's size. The
    // check also keeps TitlePosition from dividing by a zero height.
    if (size.y > 0.0f)
    {
        Hx::Transform& transform = title->GetTransform();
        transform.SetPos(TitlePosition(size.x, size.y));
        transform.SetScale(TitleScale(size.y));
    }
    SetMeshOpacity(title, titleOpacity);
}

} // namespace Vo
