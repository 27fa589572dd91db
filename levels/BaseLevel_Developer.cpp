/*
 * Reacts to a level's developer keys and, with the editor on, to files dropped on the game. Each
 * key group polls the input once per call and acts through engine singletons, so a missing physics
 * or sound engine turns its keys into no-ops. The second group reports whether it has sent the
 * race's finish, and the third carries the Alt state from one call to the next. A drop is routed
 * by its kind: a script path goes to Lua, a mesh becomes a new blueprint, and an icon puts an
 * object at the editor's cursor.
 */
#include "levels/BaseLevel.h"

#include "audio/GhostEngine_.h"
#include "gamecore/IAchievementBanner.h"
#include "gamecore/ILevelEditorPlacement.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/SpawnMessage.h"
#include "levels/DroppedMeshDescription.h"
#include "levels/LevelVariable.h"
#include "physics/PhysicsManager_.h"
#include "platform/CopyFileNoReplace.h"
#include "platform/PathResolver.h"
#include "scripting/LuaState.h"

#include <algorithm>
#include <cstdio>

namespace Vo
{

namespace
{

constexpr Snd::ParameterId AnnouncerVolume = 0xE1B60AAF;
constexpr Snd::EventId NoActiveLayerSound = 0x5D3FC16D;

bool Pressed(int code)
{
    return Hx::Input_::GetKeyStateTriggered(code);
}

bool Held(int code)
{
    return Hx::Input_::GetKeyState(code);
}

bool EditorOn()
{
    return EditorEnabled.GetInt() != 0 || InEditorLevel.GetInt() != 0;
}

void SetAnnouncerVolume(float volume)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(AnnouncerVolume, volume, Snd::AllGameObjects);
}

} // namespace

// Alt+~ and Alt+Z of the same group are the GUI's (GuiDevKeys).
void BaseLevel::RunDevKeysGroup1()
{
    if (Pressed(Hx::key_F3))
        if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        {
            physics->SetDebugDrawing(!physics->IsDebugDrawing());
            Debug::Verbose("[devkey] physics debug drawing %s", physics->IsDebugDrawing() ? "on" : "off");
        }
}

bool BaseLevel::RunDevKeysGroup2()
{
    // The finish can be forced only from a running race; in any other state the key falls through
    // to the check below.
    if (Pressed(Hx::key_PAGEDOWN) && raceState == RaceRacing)
    {
        std::printf("DevKey> RaceFinish\n");
        // Set ahead of the send, so a receiver that reads the variable finds "0" and not an
        // earlier value.
        IsRealFinish.Set("0");
        LevelFinishedMessage finished(false);
        Hx::Message_System::GetInstance()->Send(&finished);
        return true;
    }
    if (Pressed(Hx::key_NUMPAD5))
    {
        Hx::SpawnMessage spawn;
        spawn.eventName = "SpawnCar";
        Hx::Message_System::GetInstance()->Send(&spawn);
    }
    return false;
}

void BaseLevel::RunDevKeysGroup3()
{
    const bool alt = Held(Hx::key_ALT);
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    // With Alt held, it must have been down on the previous call too: P alone toggles, P with Alt
    // held since the last call toggles, but P and Alt arriving together do nothing.
    if (Pressed(Hx::key_P) && (!alt || altHeldLastFrame) && physics)
        physics->ToggleSinglePassMode();
    if (Pressed(Hx::key_O) && physics)
        physics->DebugStep();
    if (alt && Pressed(Hx::key_X))
        DebugSetTextEnabled(!DebugTextEnabled());
    if (alt && Pressed(Hx::key_C))
        SetAnnouncerVolume(0.0f);
    // With Alt and Control both held, C runs both lines, and this one comes last, so the volume
    // ends at 1.0.
    if (Held(Hx::key_CONTROL) && Pressed(Hx::key_C))
        SetAnnouncerVolume(1.0f);
    // Stored last because the P test above needs the previous call's value.
    altHeldLastFrame = alt;
}

void BaseLevel::doFileDrop(Hx::IMessage* message)
{
    // The cast is unchecked, so this handler must be subscribed for FileDrop messages alone.
    const auto* drop = static_cast<const Hx::FileDrop*>(message);
    if (!EditorOn())
        return;
    switch (drop->kind)
    {
    case 3:
    {
        // The path reaches Lua as a file name, never as code, so no name can run anything else.
        std::string path = drop->path;
        std::replace(path.begin(), path.end(), '\\', '/');
        if (scriptState)
            scriptState->executePath(path);
        break;
    }
    case 6:
    {
        const std::string name = drop->GetBaseName();
        std::printf("file: %s\n", name.c_str());
        // The blueprint is registered last, after description, mesh and icon; a mesh named "crate"
        // gets "icons/crate.png". Without a factory those steps still run but no blueprint is
        // added.
        const std::string description = DroppedMeshDescription::Write("Objects/", "UsedForObj", name);
        if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
            graphics->ConvertObjToMdl(drop->path.c_str(), name.c_str());
        Platform::CopyFileNoReplace(Platform::ResolvePath("icons/default.png"), "icons/" + name + ".png");
        if (G::Factory)
            G::Factory->AddBlueprint(description.c_str());
        break;
    }
    case 7:
    {
        const std::string name = drop->GetBaseName();
        ILevelEditorPlacement* editor = ILevelEditorPlacement::GetInstance();
        if (!editor)
        {
            Debug::Warning(3, __FILE__, __LINE__, "Vo::BaseLevel::doFileDrop",
                           "Icon drop error: No level editor to place \"%s\".", name.c_str());
            break;
        }
        // A missing layer only warns, by log, sound, text and banner; the spawn below is still
        // tried.
        if (!editor->VHasActiveLayer())
        {
            Debug::Warning(3, __FILE__, __LINE__, "Vo::BaseLevel::doFileDrop",
                           "WARNING: You have added an object WITHOUT an Active Layer!");
            if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
                sound->PostEvent(NoActiveLayerSound, Hx::GhostEngine_::DefaultObject);
            DebugPrint(Hx::Vec4(1.0f, 0.0f, 0.0f, 1.0f), "NO ACTIVE LAYER");
            if (IAchievementBanner* banner = IAchievementBanner::find())
            {
                banner->SetText("NO ACTIVE LAYER");
                banner->Show();
            }
        }
        if (!editor->VSpawnObjectAtCursor(name.c_str()))
            Debug::Warning(3, __FILE__, __LINE__, "Vo::BaseLevel::doFileDrop",
                           "Icon drop error: No loaded Blueprint named \"%s\".", name.c_str());
        break;
    }
    default:
        break;
    }
}

} // namespace Vo
