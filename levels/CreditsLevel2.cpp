/*
 * Reads a credits file into entries and shows them one at a time on three HUD texts that fade in,
 * hold and fade out. PostBaseLevelLoad reads the file first, since its first line names the track
 * to load, then looks for both tunnels to choose what drives the entries. UpdateCredits sets
 * entryIndex, phase and phaseTimer from the car's position or from elapsed time, and
 * UpdateCreditsText turns them into opacity and placement. The credits advance only in the racing
 * state, which the finish hook ends. The respawn point follows the car in any state.
 */
#include "levels/CreditsLevel2.h"

#include "audio/GhostEngine_.h"
#include "gamecore/IPlayerFeedback.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/text/SplitString.h"
#include "levels/LevelVariable.h"
#include "levels/SceneLevel.h"
#include "levels/TutorialPromptStops.h"
#include "vehicle/CarLogic.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Vo
{

namespace
{

constexpr int CreditsAchievement = 30;
constexpr int CreditsMusic = 4;
// The longest line of the credits file; a longer one ends the reading.
constexpr size_t LongestLine = 127;

Hx::GameObject* Named(const char* name)
{
    return G::Factory ? G::Factory->GetGameObject(name) : nullptr;
}

// Looks the component up again on each call instead of keeping a pointer. Null when the object or
// its text component is absent; callers then skip that line.
Text* TextOf(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

} // namespace

void CreditsLevel2::PreBaseLevelLoad()
{
    countdownEffects = false;
    ghostsEnabled = false;
    keepsScores = false;
}

void CreditsLevel2::PostBaseLevelLoad()
{
    // Set again on every load, so a second visit does not start from the entry, phase or timings
    // of the last one. Both times are in seconds here; position mode replaces them below.
    phaseTimer = 0.0f;
    fadeTime = 2.5f;
    holdTime = 3.0f;
    entryIndex = 0;
    phase = 1;
    showLevelTitle = false;
    music = CreditsMusic;
    CurrentlyInCredits.Set("1");

    // Has to come before the layer load, which uses the levelFile read here.
    LoadCredits(CreditsFile);
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
    if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance(); layers && !levelFile.empty())
        layers->LoadLayerFile(levelFile.c_str());
    NameLevelObjects();
    SetUpRace();
    showTimer = false;
    showTrickHud = false;

    const Hx::GameObject* start = Named("StartTunnel");
    const Hx::GameObject* end = Named("EndTunnel");
    // Both tunnels are needed, since the track length is measured between them. With one missing,
    // the entries run on the timer.
    positionMode = start && end;
    if (positionMode)
    {
        startTunnel = const_cast<Hx::GameObject*>(start)->GetTransform().GetPos();
        endTunnel = const_cast<Hx::GameObject*>(end)->GetTransform().GetPos();
        // Fractions of one entry's share of the road.
        fadeTime = 2.5f / (2.0f * 2.5f + 3.0f);
        // Together with the fades this makes 0.3125 + 0.375 + 0.3125 = 1, so one entry's share of
        // the road is exactly one fade in, hold and fade out.
        holdTime = 3.0f / 8.0f;
        trackLength = (endTunnel - startTunnel).Length();
    }
    SceneLevel::ResetScreenEffects();
    // Created after DestroyAllGameObjects, which would otherwise remove them, and before
    // ShowCreditsEntry, which writes into them.
    for (Hx::GameObjectHandle& text : texts)
    {
        Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("HudTextCredits") : nullptr;
        if (object)
            object->Initialize(0);
        text = object ? object->GetHandle() : Hx::GameObjectHandle();
    }
    ShowCreditsEntry(0);
}

int CreditsLevel2::PostBaseLevelEnter()
{
    Debug::Verbose("CreditsLevel2> PostBaseLevelEnter()");
    if (IPlayerFeedback* feedback = IPlayerFeedback::GetInstance())
        feedback->AwardAchievement(CreditsAchievement);
    return 1;
}

void CreditsLevel2::OnUpdate_PostBaseLevel(float dt)
{
    if (stateTimer > 4.0)
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        {
            states->ChangeLevelTo("MainMenuLevel");
            raceState = RaceWaiting;
        }
    // Once the finish has set RaceFadingOut, the entry, phase and opacity stay as they were.
    if (raceState == RaceRacing)
        UpdateCredits(dt);
    AdvanceRespawnPoint();
}

int CreditsLevel2::IsReadyToExit_PostBaseLevel()
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        for (const Snd::EventId event : TutorialPromptStops)
            sound->PostEvent(event, Hx::GhostEngine_::DefaultObject);
    CurrentlyInCredits.Set("0");
    return 1;
}

void CreditsLevel2::OnRaceFinish_PostBaseLevel(bool)
{
    raceState = RaceFadingOut;
}

// Replaces whatever was loaded before. The file is read as binary, so the '\r' of a "\r\n" ending
// is removed by hand. The first line goes to levelFile even when it is empty.
void CreditsLevel2::LoadCredits(const std::string& path)
{
    entries.clear();
    levelFile.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        Debug::Warning(2, __FILE__, __LINE__, "CreditsLevel2::LoadCredits", "Failed to open credits file %s",
                       path.c_str());
        return;
    }
    bool first = true;
    std::string line;
    for (char c; file.get(c);)
    {
        // The 128th character of a line fails this test without being a newline: the 127
        // characters so far are still stored, then reading stops.
        if (c != '\n' && line.size() < LongestLine)
        {
            line += c;
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first)
            levelFile = line;
        else
            AddCreditsLine(line);
        first = false;
        // A line too long for the reader's buffer ends the file there.
        if (c != '\n')
            return;
        line.clear();
    }
    // The last line may have no newline after it, so what is left is stored here. If the file was
    // empty, levelFile becomes empty too.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (first)
        levelFile = line;
    else if (!line.empty())
        AddCreditsLine(line);
}

// "Music" becomes a heading, and "Ann$Drums" becomes two lines under an empty heading. Pieces
// after the second are ignored, and a line with no pieces adds nothing.
void CreditsLevel2::AddCreditsLine(const std::string& line)
{
    const std::vector<std::string> pieces = Hx::SplitString(line.c_str(), "$");
    if (pieces.size() == 1)
        AddCreditsEntry(pieces[0], "", "");
    else if (pieces.size() >= 2)
        AddCreditsEntry("", pieces[0], pieces[1]);
}

void CreditsLevel2::AddCreditsEntry(const std::string& heading, const std::string& firstLine,
                                    const std::string& secondLine)
{
    entries.push_back({heading, firstLine, secondLine});
}

// An index out of range leaves the texts as they are. The lines array has to keep one item for
// each handle in texts, in the same order, because both are indexed by n.
void CreditsLevel2::ShowCreditsEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    const CreditsEntry& entry = entries[index];
    const std::string* lines[] = {&entry.heading, &entry.firstLine, &entry.secondLine};
    for (size_t n = 0; n < texts.size(); ++n)
        if (Text* text = TextOf(texts[n]))
        {
            text->text = *lines[n];
            text->Layout();
            text->drawMode = Text::DrawHud;
        }
}

void CreditsLevel2::UpdateCredits(float dt)
{
    // Also the end state: once entryIndex reaches the count, nothing more is updated in either
    // mode, even if the car drives back.
    const int count = static_cast<int>(entries.size());
    if (entryIndex >= count)
        return;
    if (positionMode)
    {
        // Progress comes from the straight distance to the end tunnel. A missing car counts as
        // being at the start, and a car further away than the track's length is clamped to 0.
        Hx::GameObject* carObject = Named("Car");
        const float distance = carObject && trackLength > 0.0f
                                   ? (carObject->GetTransform().GetPos() - endTunnel).Length()
                                   : trackLength;
        const float progress =
            trackLength > 0.0f ? std::clamp(1.0f - distance / trackLength, 0.0f, 1.0f) : 0.0f;
        // With 10 entries on a 1000-unit track, a car 250 from the end has progress 0.75 and share
        // 7.5. That is entry 7 at 0.5 of its share, past the 0.3125 fade in and before 0.6875, so
        // it holds.
        const float share = progress * static_cast<float>(count);
        const int index = static_cast<int>(share);
        if (index != entryIndex)
        {
            // At full progress the index equals the count. No entry is shown for it, but the
            // fraction is 0, so the text is drawn once more with opacity 0 and stays hidden.
            entryIndex = index;
            if (index < count)
                ShowCreditsEntry(index);
        }
        const float within = (share - static_cast<float>(index)) * (2.0f * fadeTime + holdTime);
        if (within < fadeTime)
            phase = 1, phaseTimer = within;
        else if (within < fadeTime + holdTime)
            phase = 2, phaseTimer = within;
        else if (within < 2.0f * fadeTime + holdTime)
            phase = 3, phaseTimer = within - (fadeTime + holdTime);
        else
            phaseTimer = 0.0f;
    }
    else
        switch (phase)
        {
        // The new entry's text is put in while the opacity is 0, so the change is not seen. The
        // first entry skips this phase, as PostBaseLevelLoad has already shown it and set phase 1.
        case 0:
            phase = 1;
            ShowCreditsEntry(entryIndex);
            break;
        case 1:
            phaseTimer += dt;
            if (phaseTimer > fadeTime)
                phase = 2, phaseTimer = 0.0f;
            break;
        case 2:
            phaseTimer += dt;
            if (phaseTimer > holdTime)
                phase = 3, phaseTimer = 0.0f;
            break;
        default:
            phaseTimer += dt;
            // With the timer, an entry takes 2.5 + 3 + 2.5 = 8 seconds. After the last one, phase
            // 0 still reaches UpdateCreditsText below, which hides the text before the early
            // return takes over.
            if (phaseTimer > fadeTime)
                ++entryIndex, phase = 0, phaseTimer = 0.0f;
            break;
        }
    UpdateCreditsText();
}

void CreditsLevel2::UpdateCreditsText()
{
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    for (size_t n = 0; n < texts.size(); ++n)
    {
        Text* text = TextOf(texts[n]);
        if (!text)
            continue;
        text->offset = Hx::Vec3(0, 0, 0);
        // The sine's argument runs from 0 to 1 radian, so the opacity peaks near 0.84. Phase 2 has
        // no branch and keeps what the fade in left, and the fade out starts from that same peak.
        if (phase == 0)
            text->color.w = 0.0f;
        else if (phase == 1)
            text->color.w = std::sin(phaseTimer / fadeTime);
        else if (phase == 3)
            text->color.w = std::sin((fadeTime - phaseTimer) / fadeTime);
        // The heading and the first line share one place, since a line of the file never fills
        // both. On a 1920 x 1080 screen they are at (96, 918) and the second line is at (96, 810).
        texts[n].getNonConst()->GetTransform().SetPos(
            Hx::Vec3(w * 0.05f, n < 2 ? h * 0.85f : h * 0.75f, 0.0f));
        text->scale = Hx::Vec2(w * 0.3f, w * 0.3f);
    }
}

// Moves the respawn point along Y only, and only upward. With the end at Y 5000 and the car 1200
// away, the point rises to 3800; backing off to 1500 away gives 3500, which is ignored. The
// straight distance is at least the gap in Y, so the computed value never lies beyond the car.
void CreditsLevel2::AdvanceRespawnPoint()
{
    Hx::GameObject* carObject = Named("Car");
    Hx::GameObject* end = Named("EndTunnel");
    CarLogic* logic = GetCarLogic();
    if (!carObject || !end || !logic)
        return;
    const Hx::Vec3 endAt = end->GetTransform().GetPos();
    const float ahead = endAt.y - (carObject->GetTransform().GetPos() - endAt).Length();
    if (logic->respawnPosition.y < ahead)
        logic->respawnPosition.y = ahead;
}

} // namespace Vo
