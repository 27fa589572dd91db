#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

class RenderMesh;

namespace Vo
{

class ISpinFocusStages;

// The text side of the campaign's intro and outro scenes, embedded in their levels and driven
// from their load, start, update and exit: the scene lines from "cinema_config" typed into a
// column of HUD rows with a blinking cursor, the intro's timed caption, each on the HUD's plate,
// and the two values of the "postprocessintro" screen effect, all picked from the scene
// camera's stage.
class CinemaManager
{
public:
    enum Scene : int
    {
        UpTheBlueBuilding = 0,
        CoreEyeTurnOn = 1,
        ZoomBackThroughCity = 2,
        ExplainingCar = 3,
        CityRestoring = 4,
        NoScene = 5,
    };
    enum CaptionState : int
    {
        CaptionFadingIn = 0,
        CaptionHolding = 1,
        CaptionFadingOut = 2,
        CaptionIdle = 3,
    };
    static constexpr int SceneCount = 5;
    static constexpr int TimedTextCount = 6;
    static constexpr int NoCaption = 6;
    static constexpr int RowCount = 8;
    // Line keys carry at most three digits.
    static constexpr int MaxLines = 1000;

    struct SceneRecord
    {
        float textSpeed = 0.0f;
        int numLines = 0;
        std::vector<std::string> lines;
    };
    struct TimedText
    {
        float time = 0.0f;
        std::string text;
    };

    virtual ~CinemaManager() = default;

    // Reads the scenes and captions of "cinema_config"; a missing file or bad values give the
    // defaults and one log line.
    void LoadConfig();
    void ResetOutro();
    void StartIntro();
    void StartOutro();
    void Update(float dt);
    // Multiplies every row's alpha and its plate's; the caption keeps its own.
    void ScaleTextAlpha(float factor);
    void DestroyIntroObjects();
    void DestroyOutroObjects();

    void SelectScene(int scene);
    // Taken only once the caption shown before has faded out (or at once when forced and no
    // caption is fading in or holding); callers repeat it until it is.
    void ShowTimedText(int index, bool force = false);
    void AdvanceLine(int line);
    void UpdateTextLines(float dt);
    void UpdateCaption(float dt);
    void UpdateIntroPostProcess();
    void UpdateOutroPostProcess(float dt);

    bool introActive = false;
    bool outroActive = false;
    std::array<SceneRecord, SceneCount> scenes;
    float lineTimer = 0.0f;
    float lineDuration = 0.0f;
    float float3Timer = 0.0f;
    float float3FallTime = 0.0f;
    float float2Timer = 0.0f;
    float float2RiseTime = 0.0f;
    float blinkTimer = 0.0f;
    float blinkPeriod = 0.0f;
    bool cursorVisible = false;
    int currentScene = 0;
    int lineCount = 0;
    int lineIndex = 0;
    std::vector<Hx::GameObjectHandle> rows;
    int captionIndex = 0;
    Hx::GameObjectHandle caption;
    std::array<TimedText, TimedTextCount> timedTexts;
    float captionTimer = 0.0f;
    float captionDuration = 0.0f;
    int captionState = 0;
    // The typing row's plate keeps the width its line has had, cursor included, so that the
    // blinking cursor does not shake it.
    float typingPlateRight = 0.0f;

private:
    void StartScenes();
    void CreateRows();
    // Every row takes the text of the one below it, without its cursor; the typing row empties.
    void ScrollRows();
    // Each row's plate behind its words at its alpha.
    void PlaceRowPlates();
    // The "postprocessintro" mesh and the current camera's stages, both or neither.
    bool FindPostProcess(RenderMesh*& mesh, const ISpinFocusStages*& camera) const;
    static void SetPostProcess(RenderMesh& mesh, float float2, float float3);

    bool missingRowsReported = false;
};

} // namespace Vo
