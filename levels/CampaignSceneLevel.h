#pragma once
#include "gameplay/cinema/CinemaManager.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/HoldToSkip.h"
#include "levels/SceneLevel.h"

class SpinFocusCamera;

namespace Vo
{

// What the story's intro and outro share: the city scene round the core, its fade-in, the
// cinema's texts, the scene camera and the hold-to-skip. Each level runs its own stages on top.
class CampaignSceneLevel : public SceneLevel
{
public:
    static constexpr const char* SceneFile = "Levels/core_demo.xml";

    void VUnload() override;

    int GetStage() const { return stage; }
    float GetStageTimer() const { return stageTimer; }
    float GetStageTime() const { return stageTime; }
    float GetBrightnessRamp() const { return brightnessRamp; }
    const CinemaManager& GetCinema() const { return cinema; }
    const HoldToSkip& GetSkip() const { return skip; }
    const Hx::GameObjectHandle& GetSkipHint() const { return skipHint; }

protected:
    // Every object and menu page goes; the cinema reads its texts; objects play.
    void ClearForScene();
    // The scene's objects, then the renderer's and the physics' static trees over them. Without
    // its file the scene hands over at its first frame rather than stay black.
    void LoadScene();
    void CreateSkipHint();
    void DestroySkipHint();
    void SetLightningDistance(float distance);
    // The fade-in, the cinema and the skip, ahead of the stages. The scene camera, or null when
    // the frame stops there (no camera, no scene camera, or the scene skipped and left).
    SpinFocusCamera* UpdateHead(float dt);
    // The skip's way out of the scene.
    virtual void Skip() = 0;
    // Tint, captured frame and brightness to 0: the scene is left.
    static void BlackOut();
    static void SetBrightness(float value);

    float brightnessRamp = 0.0f;
    float rampRate = 0.0f;
    float stageTime = 0.0f;
    float stageTimer = 0.0f;
    bool flickerOn = false;
    int stage = 0;
    CinemaManager cinema;
    Hx::GameObjectHandle skipHint;
    HoldToSkip skip;
    // Set once the scene has handed over, so that the frames before the switch leave it be.
    bool leaving = false;

private:
    bool cameraReported = false;
    bool sceneMissing = false;
};

} // namespace Vo
