/*
 * Shared helpers for scenes that are not races. The static ones wrap the graphics, input, sound
 * and game-state singletons, so a scene can reset effects, test for a key or change level in one
 * call. The others find or create objects through the factory and pass failures to ReportMissing,
 * which keeps the names already told in one set; a scene calls ForgetMissing at load to start that
 * set afresh.
 */
#include "levels/SceneLevel.h"

#include "audio/GhostEngine_.h"
#include "gamecore/IPlayerProfile.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

namespace
{

// Codes that never count as "any key", inclusive ranges.
constexpr struct
{
    int first, last;
} Ignored[] = {
    {16, 19},   // Shift, Ctrl, Alt, Pause
    {44, 45},   // Print Screen, Insert
    {144, 165}, // Num Lock, Scroll Lock, left and right Shift, Ctrl, Alt
    {173, 179}, // volume and media keys
    {261, 264}, // mouse wheel
    {279, 288}, // sticks and triggers of pad 1
    {303, 312}, // pad 2
    {327, 336}, // pad 3
    {351, 360}, // pad 4
    {382, 393}, // 3D mouse axes
};

constexpr int FirstMouseButton = 256;
constexpr int LastMouseButton = 260;

} // namespace

bool SceneLevel::PassesAnyKeyTest(int code, MouseRule rule, float x, float y, float width, float height)
{
    if (code <= 0)
        return false;
    for (const auto& range : Ignored)
        if (code >= range.first && code <= range.last)
            return false;
    // The outermost pixel on each side is left out: at a width of 1920, x counts from 1 to 1919.
    // Under MouseRule::Anywhere the button falls through and passes like a key.
    if (code >= FirstMouseButton && code <= LastMouseButton && rule == MouseRule::InsidePicture)
        return x >= 1.0f && x <= width - 1.0f && y >= 1.0f && y <= height - 1.0f;
    return true;
}

bool SceneLevel::AnyKeyDown(MouseRule rule)
{
    const int code = Hx::Input_::GetFirstPressedKey();
    Hx::Vec2 cursor;
    if (const Hx::Window_* window = Hx::Window_::GetInstance())
        cursor = window->GetCursorPosition();
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    // Without a graphics manager the size is 0, and no x is both at least 1 and at most -1. Mouse
    // buttons then fail the InsidePicture rule, while keys still pass.
    const float width = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float height = graphics ? graphics->backBufferSize[1] : 0.0f;
    return PassesAnyKeyTest(code, rule, cursor.x, cursor.y, width, height);
}

void SceneLevel::ResetScreenEffects()
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
    {
        graphics->ClearRadialEffect();
        graphics->ResetScreenFade();
    }
}

void SceneLevel::ResetTint()
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->ClearRadialEffect();
}

void SceneLevel::SetUpPads()
{
    const IPlayerProfile* player = IPlayerProfile::GetInstance();
    // With no profile to ask, rumble counts as enabled.
    const bool rumble = !player || player->GetRumble();
    Hx::Input_::SetRumbleEnabled(rumble);
    if (!rumble)
        Hx::Input_::ClearRumble();
    Hx::Input_::PauseRumble(true, 0);
}

void SceneLevel::ChangeLevel(const char* name)
{
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->ChangeLevelTo(name);
}

void SceneLevel::PostSound(uint32_t event)
{
    Hx::GhostEngine_::GetInstance()->PostEvent(event, Hx::GhostEngine_::DefaultObject);
}

void SceneLevel::SetMeshColor(Hx::GameObject* object, float r, float g, float b, float a)
{
    // A null object or one without a mesh is passed over, so the result of a failed lookup or
    // creation can be handed straight in.
    if (RenderMesh* mesh =
            object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr)
        mesh->SetColor1(Hx::Vec4(r, g, b, a));
}

void SceneLevel::ReportMissing(const std::string& what, const char* problem)
{
    // The insert succeeds only for a name not yet in the set, so a lookup repeated every frame
    // logs once. Objects and blueprints share the set: after "no object" for a name, "no
    // blueprint" for the same name stays silent.
    if (reported.insert(what).second)
        Debug::Log(__FILE__, __LINE__, "SceneLevel", "%s: %s \"%s\": the scene goes on without it",
                   GetName().c_str(), problem, what.c_str());
}

Hx::GameObject* SceneLevel::FindNamed(const char* name)
{
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(name) : nullptr;
    if (!object)
        ReportMissing(name, "no object");
    return object;
}

Hx::GameObject* SceneLevel::CreateFrom(const char* blueprint)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject(blueprint) : nullptr;
    if (!object)
        ReportMissing(blueprint, "no blueprint");
    return object;
}

Hx::GameObject* SceneLevel::CreateNamed(const char* blueprint, const char* name)
{
    Hx::GameObject* object = CreateFrom(blueprint);
    if (!object)
        return nullptr;
    // Named before Initialize, so the object already bears its name while it is being initialised.
    if (name)
        object->NameObject(name);
    object->Initialize(0);
    return object;
}

void SceneLevel::ActivateCamera(Hx::GameObject* object, const char* name)
{
    Camera* camera = object ? static_cast<Camera*>(object->GetComponent(Camera::ComponentId)) : nullptr;
    // A null object is not reported here, since FindNamed or CreateNamed has already done so; only
    // an object that lacks a camera is.
    if (camera)
        camera->Activate();
    else if (object)
        ReportMissing(name, "no camera on");
}

} // namespace Vo
