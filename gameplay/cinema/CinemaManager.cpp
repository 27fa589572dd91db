#include "gameplay/cinema/CinemaManager.h"

#include "gameplay/cinema/IIntroSceneState.h"
#include "gameplay/cinema/ISpinFocusStages.h"
#include "gameplay/cinema/TextPlate.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Vo
{

namespace
{

constexpr const char* SceneNames[CinemaManager::SceneCount] = {
    "UpTheBlueBuilding", "CoreEyeTurnOn", "ZoomBackThroughCity", "ExplainingCar", "CityRestoring"};
constexpr const char* TimedTextNames[CinemaManager::TimedTextCount] = {
    "UpTheTowerText0", "UpTheTowerText1", "UpTheTowerText2", "FlickerOnText", "ZoomBackText", "FinalText"};
constexpr float DefaultTextSpeed = 0.02f;
constexpr float MaxFrame = 0.06666667f;
constexpr float LineHold = 0.14f;
constexpr float CaptionFade = 0.5f;
constexpr float RiseTime = 9.0f;
constexpr float FallTime = 35.0f;
constexpr float FallStart = 46.0f;

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

Text* TextOf(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

// The mesh of the full-screen effect object, or null.
RenderMesh* EffectMesh()
{
    Hx::GameObject* effect = G::Factory ? G::Factory->GetGameObject("postprocessintro") : nullptr;
    return effect ? static_cast<RenderMesh*>(effect->GetComponent(RenderMesh::ComponentId)) : nullptr;
}

void SetText(Text& text, const std::string& value)
{
    text.text = value;
    text.Layout();
}

// What a failing load reports: the first fault in full, the others counted, in one line.
class ConfigFaults
{
public:
    void Add(const std::string& fault)
    {
        if (count++ == 0)
            first = fault;
    }
    void Report() const
    {
        if (count == 0)
            return;
        Debug::Warning(1, __FILE__, __LINE__, "CinemaManager::LoadConfig",
                       "config/cinema_config.ini: %s (%d fault(s) in all; defaults used)", first.c_str(),
                       count);
    }

private:
    std::string first;
    int count = 0;
};

} // namespace

void CinemaManager::LoadConfig()
{
    Hx::ConfigFile config("cinema_config");
    config.SetSection("Cineman");
    ConfigFaults faults;
    const bool present = std::filesystem::is_regular_file(Platform::ResolvePath(config.GetPath().Full()));
    if (!present)
        faults.Add("missing, the scenes and captions stay empty");
    bool anyScene = false;
    for (int s = 0; s < SceneCount; ++s)
    {
        SceneRecord& scene = scenes[s];
        const std::string name = SceneNames[s];
        scene.textSpeed = config.ReadFloat((name + "TextSpeed").c_str(), DefaultTextSpeed);
        if (!std::isfinite(scene.textSpeed) || scene.textSpeed <= 0.0f)
        {
            faults.Add(name + "TextSpeed is not a positive number");
            scene.textSpeed = DefaultTextSpeed;
        }
        const std::string count = config.ReadString((name + "NumLines").c_str(), "");
        char* end = nullptr;
        const long lines = std::strtol(count.c_str(), &end, 10);
        scene.numLines = static_cast<int>(std::clamp(lines, 0L, static_cast<long>(MaxLines)));
        if (!count.empty())
        {
            anyScene = true;
            if (end == count.c_str() || *end != '\0')
                faults.Add(name + "NumLines is not a whole number");
            else if (lines != scene.numLines)
                faults.Add(name + "NumLines is outside 0 to 1000");
        }
        for (int line = 0; line < scene.numLines; ++line)
        {
            const std::string key = name + std::to_string(line);
            std::string text = config.ReadString(key.c_str(), "");
            if (text.empty())
                faults.Add(key + " is missing or empty");
            // Only the first NumLines lines are ever shown: a reload appends nothing once
            // the list is as long as any scene may be.
            if (scene.lines.size() < static_cast<size_t>(MaxLines))
                scene.lines.push_back(std::move(text));
        }
    }
    for (int i = 0; i < TimedTextCount; ++i)
    {
        const std::string name = TimedTextNames[i];
        timedTexts[i].time = config.ReadFloat((name + "Time").c_str(), 0.0f);
        if (!std::isfinite(timedTexts[i].time) || timedTexts[i].time < 0.0f)
        {
            faults.Add(name + "Time is not a number of seconds");
            timedTexts[i].time = 0.0f;
        }
        timedTexts[i].text = config.ReadString(name.c_str(), "");
    }
    if (present && !anyScene)
        faults.Add("no scene's NumLines in a section [Cineman]");
    faults.Report();
}

void CinemaManager::ResetOutro()
{
    lineTimer = 0.0f;
    lineDuration = std::numeric_limits<float>::max();
    float2Timer = float3Timer = 0.0f;
    float2RiseTime = RiseTime;
    float3FallTime = FallTime;
    currentScene = NoScene;
    lineIndex = 0;
    if (RenderMesh* mesh = EffectMesh())
        SetPostProcess(*mesh, 0.0f, FallStart);
}

void CinemaManager::StartScenes()
{
    lineTimer = 0.0f;
    lineDuration = std::numeric_limits<float>::max();
    blinkPeriod = 0.35f;
    currentScene = NoScene;
    typingPlateRight = 0.0f;
}

void CinemaManager::CreateRows()
{
    rows.assign(RowCount, Hx::GameObjectHandle());
    for (int i = 0; i < RowCount; ++i)
    {
        Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("hud_cinema") : nullptr;
        if (!object)
        {
            if (!missingRowsReported)
                Debug::Warning(
                    1, __FILE__, __LINE__, "CinemaManager::CreateRows",
                    "no \"hud_cinema\" object could be made: the scene runs without its text rows");
            missingRowsReported = true;
            // Some rows but not all would leave the column short: none at all.
            for (const Hx::GameObjectHandle& row : rows)
                if (Hx::GameObject* made = row.getNonConst())
                    made->Destroy();
            rows.clear();
            return;
        }
        object->Initialize(0);
        rows[i] = object->GetHandle();
        if (Text* text = TextOf(rows[i]))
        {
            SetText(*text, "");
            if (i <= 2)
            {
                static constexpr float Fade[3] = {0.1f, 0.2f, 0.4f};
                text->color = Hx::Vec4(1.0f, 1.0f, 1.0f, Fade[i]);
            }
        }
    }
}

void CinemaManager::StartIntro()
{
    StartScenes();
    if (RenderMesh* mesh = EffectMesh())
        SetPostProcess(*mesh, 0.0f, 0.0f);
    introActive = true;
    outroActive = false;
    CreateRows();
    caption = Hx::GameObjectHandle();
    if (!rows.empty())
        if (Hx::GameObject* object = G::Factory->CreateObject("hud_cinema"))
        {
            object->Initialize(0);
            caption = object->GetHandle();
            if (Text* text = TextOf(caption))
            {
                text->rightAligned = true;
                text->color = Hx::Vec4(1.0f, 1.0f, 1.0f, 0.0f);
                SetText(*text, "");
            }
        }
    captionIndex = NoCaption;
    captionState = CaptionIdle;
}

void CinemaManager::StartOutro()
{
    StartScenes();
    float2Timer = float3Timer = 0.0f;
    float2RiseTime = RiseTime;
    float3FallTime = FallTime;
    introActive = false;
    outroActive = true;
    CreateRows();
}

void CinemaManager::Update(float dt)
{
    if (introActive)
    {
        UpdateIntroPostProcess();
        UpdateTextLines(dt);
        PlaceRowPlates();
        UpdateCaption(dt);
    }
    if (outroActive)
    {
        UpdateOutroPostProcess(dt);
        UpdateTextLines(dt);
        PlaceRowPlates();
    }
}

void CinemaManager::ScaleTextAlpha(float factor)
{
    for (const Hx::GameObjectHandle& row : rows)
        if (Text* text = TextOf(row))
            text->color.w *= factor;
    PlaceRowPlates();
}

void CinemaManager::DestroyIntroObjects()
{
    introActive = false;
    for (const Hx::GameObjectHandle& row : rows)
        if (Hx::GameObject* object = row.getNonConst())
            object->Destroy();
    if (Hx::GameObject* object = caption.getNonConst())
        object->Destroy();
    rows.clear();
}

void CinemaManager::DestroyOutroObjects()
{
    outroActive = false;
    for (const Hx::GameObjectHandle& row : rows)
        if (Hx::GameObject* object = row.getNonConst())
            object->Destroy();
    rows.clear();
}

void CinemaManager::SelectScene(int scene)
{
    if (scene == currentScene || scene < 0 || scene >= SceneCount)
        return;
    // The line the last scene began in the typing row, even one cut short, moves up whole
    // before this scene types its first line there.
    if (currentScene >= 0 && currentScene < SceneCount && lineTimer > 0.0f && lineIndex < lineCount &&
        static_cast<size_t>(lineIndex) < scenes[currentScene].lines.size() && !rows.empty())
        if (Text* typing = TextOf(rows.back()))
        {
            const std::string& line = scenes[currentScene].lines[lineIndex];
            SetText(*typing, line == "|" ? std::string() : line);
            ScrollRows();
        }
    currentScene = scene;
    lineTimer = blinkTimer = 0.0f;
    cursorVisible = false;
    lineIndex = 0;
    lineCount = scenes[scene].numLines;
}

void CinemaManager::ShowTimedText(int index, bool force)
{
    if (index == captionIndex)
        return;
    if ((captionState == CaptionFadingOut || captionState == CaptionIdle) &&
        (force || captionTimer >= captionDuration))
    {
        captionTimer = 0.0f;
        captionIndex = index;
        captionDuration = CaptionFade;
        captionState = CaptionFadingIn;
    }
}

void CinemaManager::AdvanceLine(int line)
{
    if (line >= lineCount)
        return;
    lineIndex = line;
    ScrollRows();
    lineTimer = blinkTimer = 0.0f;
    cursorVisible = false;
}

void CinemaManager::ScrollRows()
{
    std::string moved;
    for (size_t b = 0; b + 1 < rows.size(); ++b)
    {
        Text* below = TextOf(rows[b + 1]);
        moved = below ? below->text : std::string();
        if (!moved.empty() && moved.back() == '_')
            moved.pop_back();
        if (Text* row = TextOf(rows[b]))
            SetText(*row, moved);
    }
    // The next line starts on an empty row, so the one that moved up is never seen twice.
    if (!rows.empty())
        if (Text* typing = TextOf(rows.back()))
            SetText(*typing, "");
    typingPlateRight = 0.0f;
    Debug::Verbose("[cinema] line moved up: \"%s\"", moved.c_str());
}

void CinemaManager::PlaceRowPlates()
{
    for (const Hx::GameObjectHandle& row : rows)
    {
        Hx::GameObject* object = row.getNonConst();
        const Text* text = TextOf(row);
        Hx::GameObject* plate = TextPlate::Of(object);
        TextPlate::Box words;
        if (!text || !TextPlate::Words(*text, words))
        {
            TextPlate::Hide(plate);
            continue;
        }
        if (&row == &rows.back())
        {
            typingPlateRight = std::max(typingPlateRight, words.right);
            words.right = typingPlateRight;
        }
        TextPlate::Cover(plate, words, TextPlate::LineHeight(*text), text->color.w);
    }
}

void CinemaManager::UpdateTextLines(float dt)
{
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    const int n = static_cast<int>(rows.size());
    Text* typing = nullptr;
    for (int i = 0; i < n; ++i)
        if (Text* text = TextOf(rows[i]))
        {
            text->offset = Hx::Vec3(0.025f * w, 0.085f * h + 0.03f * h * static_cast<float>(n - 1 - i), 0.0f);
            text->scale = Hx::Vec2(0.2f * h, 0.2f * h);
            typing = text;
        }
    dt = std::min(dt, MaxFrame);
    if (!typing)
        return;
    // An empty line is revealed at once: it must not divide by its zero duration.
    const float progress = lineDuration > 0.0f ? Clamp01(lineTimer / lineDuration) : 1.0f;
    std::string shown;
    bool typingLine = false;
    // A scene with no lines types nothing, as no scene does.
    if (currentScene >= 0 && currentScene < SceneCount && lineIndex < lineCount &&
        static_cast<size_t>(lineIndex) < scenes[currentScene].lines.size())
    {
        const std::string& line = scenes[currentScene].lines[lineIndex];
        lineTimer += dt;
        lineDuration = scenes[currentScene].textSpeed * static_cast<float>(line.size());
        shown = line.substr(0, static_cast<size_t>(progress * static_cast<float>(line.size())));
        typingLine = true;
    }
    if (progress > 0.9999f)
    {
        blinkTimer += dt;
        if (blinkTimer > blinkPeriod)
        {
            cursorVisible = !cursorVisible;
            blinkTimer = 0.0f;
        }
        // The last line of a scene stays in the typing row until the next scene moves it up.
        if (lineTimer > lineDuration + LineHold && lineIndex + 1 < lineCount)
        {
            SetText(*typing, shown == "|" ? std::string() : shown);
            AdvanceLine(lineIndex + 1);
            return;
        }
        if (cursorVisible)
            shown += '_';
    }
    if (typingLine)
        SetText(*typing, shown == "|" ? std::string() : shown);
}

void CinemaManager::UpdateCaption(float dt)
{
    Hx::GameObject* object = caption.getNonConst();
    Text* text = TextOf(caption);
    if (!object || !text)
        return;
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    object->GetTransform().SetPos(Hx::Vec3(0.95f * w, 0.88f * h, 0.0f));
    text->scale = Hx::Vec2(0.3f * h, 0.3f * h);
    switch (captionState)
    {
    case CaptionFadingIn:
        captionTimer += dt;
        text->color = Hx::Vec4(1.0f, 1.0f, 1.0f, Clamp01(captionTimer / captionDuration));
        if (captionTimer > captionDuration)
        {
            captionTimer = 0.0f;
            captionDuration = captionIndex < TimedTextCount ? timedTexts[captionIndex].time : 0.0f;
            captionState = CaptionHolding;
        }
        break;
    case CaptionHolding:
        captionTimer += dt;
        if (captionTimer > captionDuration)
        {
            captionTimer = 0.0f;
            captionDuration = CaptionFade;
            captionState = CaptionFadingOut;
        }
        break;
    case CaptionFadingOut:
        captionTimer += dt;
        text->color = Hx::Vec4(1.0f, 1.0f, 1.0f, Clamp01(1.0f - captionTimer / captionDuration));
        if (captionTimer > captionDuration)
        {
            // Timer at its duration: the next request is taken at once.
            captionTimer = CaptionFade;
            captionDuration = CaptionFade;
            captionState = CaptionIdle;
        }
        break;
    default:
        break;
    }
    if (captionIndex >= 0 && captionIndex < TimedTextCount)
        SetText(*text, timedTexts[captionIndex].text);
    TextPlate::Box words;
    if (text->color.w > 0.0f && TextPlate::Words(*text, words))
        TextPlate::Cover(TextPlate::Of(object), words, TextPlate::LineHeight(*text), text->color.w);
    else
        TextPlate::Hide(TextPlate::Of(object));
}

bool CinemaManager::FindPostProcess(RenderMesh*& mesh, const ISpinFocusStages*& camera) const
{
    mesh = EffectMesh();
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    Hx::GameObject* viewer = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    camera = viewer ? dynamic_cast<const ISpinFocusStages*>(viewer->GetComponent(Hx::CID_SpinFocusCamera))
                    : nullptr;
    return mesh && camera;
}

void CinemaManager::SetPostProcess(RenderMesh& mesh, float float2, float float3)
{
    mesh.float2 = float2;
    mesh.float3 = float3;
    mesh.optionFlags |= RenderMesh::Option_Float2 | RenderMesh::Option_Float3;
}

void CinemaManager::UpdateIntroPostProcess()
{
    RenderMesh* mesh = nullptr;
    const ISpinFocusStages* camera = nullptr;
    if (!FindPostProcess(mesh, camera))
        return;
    const int stage = camera->GetStage();
    const float p = camera->GetStageProgress();
    bool write = true;
    float v = 0.0f;
    switch (stage)
    {
    case 0:
    {
        const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
        const auto* level =
            states ? dynamic_cast<const IIntroSceneState*>(states->GetCurrentLevel()) : nullptr;
        if (!level)
            return;
        const float duration = level->GetStateDuration();
        const float q = duration > 0.0f ? Clamp01(level->GetStateTimer() / duration) : 1.0f;
        write = false;
        switch (level->GetSceneState())
        {
        case 1:
        {
            SelectScene(UpTheBlueBuilding);
            const float t = camera->GetTVal();
            if (t > 0.025f && t < 0.4f)
                ShowTimedText(0, true);
            else if (t > 0.4f && t < 0.7f)
                ShowTimedText(1);
            else if (t > 0.7f)
                ShowTimedText(2);
            break;
        }
        case 2:
            write = true;
            v = 12.0f * q;
            break;
        case 3:
            ShowTimedText(3);
            write = true;
            v = 12.0f + 8.0f * q;
            break;
        case 4:
            if (q > 0.7f && currentScene != CoreEyeTurnOn)
                SelectScene(CoreEyeTurnOn);
            write = true;
            v = 20.0f + 5.0f * q;
            break;
        default:
            break;
        }
        break;
    }
    case 1:
        v = 25.0f + 10.0f * p;
        break;
    case 2:
        v = 35.0f + 4.0f * p;
        break;
    case 3:
        if (currentScene != ZoomBackThroughCity)
            SelectScene(ZoomBackThroughCity);
        ShowTimedText(4);
        v = 39.0f + 2.0f * p;
        break;
    case 4:
        if (currentScene != ExplainingCar)
            SelectScene(ExplainingCar);
        ShowTimedText(5);
        v = 41.0f + 2.0f * p;
        break;
    default:
        write = false;
        break;
    }
    if (write)
        SetPostProcess(*mesh, v, v);
}

void CinemaManager::UpdateOutroPostProcess(float dt)
{
    RenderMesh* mesh = nullptr;
    const ISpinFocusStages* camera = nullptr;
    if (!FindPostProcess(mesh, camera))
        return;
    const float b = camera->GetOutroProgress();
    float float2 = 0.0f;
    if (b > 0.34f)
    {
        float2Timer += dt;
        float2 = 44.0f * Clamp01(float2Timer / float2RiseTime);
    }
    float float3 = FallStart;
    if (b > 0.6f)
    {
        float3Timer += dt;
        float3 = std::max(0.0f, FallStart - FallStart * float3Timer / float3FallTime);
    }
    if (b > 0.98f)
        SelectScene(CityRestoring);
    SetPostProcess(*mesh, float2, float3);
}

} // namespace Vo
