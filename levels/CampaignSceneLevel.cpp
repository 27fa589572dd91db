/*
 * Holds what the story scenes have in common: clearing the old world, loading the city, the
 * fade-in and the checks ahead of each stage. A scene calls ClearForScene on load, LoadScene on
 * entry and UpdateHead at the start of each update, running its stage only when that returns a
 * camera. The leaving flag, set by the scene's way out, and sceneMissing, set by LoadScene, decide
 * whether a frame gets that far.
 */
#include "levels/CampaignSceneLevel.h"

#include "gamecore/IGameMenus.h"
#include "gameplay/cinema/CoreLightningLogic.h"
#include "gameplay/cinema/SpinFocusCamera.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/PhysicsManager_.h"

namespace Vo
{

namespace
{

constexpr const char* SkipHintBlueprint = "skip_intro_text";
constexpr const char* UpperArmsName = "CoreArmsUpper";

} // namespace

void CampaignSceneLevel::VUnload()
{
    ResetScreenEffects();
    // The scene's objects go with the level; its layer file must not pile up.
    if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance())
        layers->UnloadAllLayerFiles();
}

void CampaignSceneLevel::ClearForScene()
{
    ForgetMissing();
    // Cleared so that a level object loaded again logs a camera problem anew and is not taken as
    // already left.
    cameraReported = false;
    leaving = false;
    ResetTint();
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
    if (IGameMenus* menus = IGameMenus::GetInstance())
        menus->ClearAllMenus();
    cinema.LoadConfig();
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->SetActiveState(0);
}

void CampaignSceneLevel::LoadScene()
{
    Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    // Only a failed load counts as missing; without a layer manager the flag is false and the
    // scene is not skipped.
    sceneMissing = layers && !layers->LoadLayerFile(SceneFile);
    if (sceneMissing)
        Debug::Log(__FILE__, __LINE__, "CampaignSceneLevel", "%s: no scene \"%s\": the scene is skipped",
                   GetName().c_str(), SceneFile);
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->BuildStaticCullTree();
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->RebuildStaticColliders();
}

void CampaignSceneLevel::CreateSkipHint()
{
    Hx::GameObject* hint = CreateNamed(SkipHintBlueprint, nullptr);
    skipHint = hint ? hint->GetHandle() : Hx::GameObjectHandle();
}

void CampaignSceneLevel::DestroySkipHint()
{
    if (Hx::GameObject* hint = skipHint.getNonConst(); hint && G::Factory)
        G::Factory->DestroyGameObject(hint);
    skipHint = Hx::GameObjectHandle();
}

void CampaignSceneLevel::SetLightningDistance(float distance)
{
    Hx::GameObject* arms = FindNamed(UpperArmsName);
    if (auto* lightning =
            arms ? static_cast<CoreLightningLogic*>(arms->GetComponent(CoreLightningLogic::ComponentId))
                 : nullptr)
        lightning->max_lightning_distance_ = distance;
}

SpinFocusCamera* CampaignSceneLevel::UpdateHead(float dt)
{
    // Comes first, so that nothing here writes brightness or calls Skip again after the hand-over.
    if (leaving)
        return nullptr;
    if (sceneMissing)
    {
        Skip();
        return nullptr;
    }
    // The ramp is shown before it grows, so the first frame is black. From 0.95, a rate of 0.2 and
    // a dt of 0.5 give 1.05: the next frame sets brightness to exactly 1 and parks the ramp at
    // 2.5, beyond both tests, which leaves brightness to the stages.
    if (brightnessRamp < 1.0f)
    {
        SetBrightness(brightnessRamp);
        brightnessRamp += rampRate * dt;
    }
    else if (brightnessRamp < 2.0f)
    {
        SetBrightness(1.0f);
        brightnessRamp = 2.5f;
    }
    cinema.Update(dt);

    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    Hx::GameObject* cameraObject = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    // The cinema has moved on already, but the stages and the hold-to-skip wait until there is a
    // camera object.
    if (!cameraObject)
        return nullptr;
    auto* camera = static_cast<SpinFocusCamera*>(cameraObject->GetComponent(SpinFocusCamera::ComponentId));
    if (!camera)
    {
        // This point is reached on every frame without the component, so the flag keeps the log to
        // one line.
        if (!cameraReported)
            Debug::Log(__FILE__, __LINE__, "CampaignSceneLevel",
                       "%s: the camera \"%s\" has no SpinFocusCamera: the scene waits", GetName().c_str(),
                       cameraObject->GetName().c_str());
        cameraReported = true;
        return nullptr;
    }
    if (skip.Update(dt))
    {
        Skip();
        return nullptr;
    }
    return camera;
}

void CampaignSceneLevel::BlackOut()
{
    ResetTint();
    SetBrightness(0.0f);
}

void CampaignSceneLevel::SetBrightness(float value)
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->exposure = value;
}

} // namespace Vo
