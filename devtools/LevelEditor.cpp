/*
 * Switches the running game in and out of editing and gives the static editor calls one shared
 * target. VInitialize publishes the instance, builds the generator and the bar and subscribes to
 * level load requests; from then on VUpdate compares the "EditorMode" variable with the state
 * already applied and enters or leaves edit mode when they differ. The cursor is made on first
 * demand by GetViewerCursor. The bar's buttons are free functions that call back into the static
 * methods, and both ways of opening a level file go through ClearEverything first.
 */
#include "devtools/LevelEditor.h"

#include "audio/AudioLogic.h"
#include "devtools/EditorLogic.h"
#include "devtools/TweakBarReflectionVisitor.h"
#include "devtools/VoLevelFile.h"
#include "gameplay/props/StartTunnelLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/EditableLevelLoadRequestMessage.h"
#include "hexmoor/messages/IMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/ObjectLevelDataComponent.h"
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"
#include "physics/PhysicsManager_.h"
#include "vehicle/CarLogic.h"

#include <algorithm>
#include <cstdio>

namespace Vo
{

LevelEditor* LevelEditor::instance = nullptr;

namespace
{

// Does nothing when the object is gone or has no Camera component, so callers need not check the
// handle first.
void MakeCurrent(const Hx::GameObjectHandle& object)
{
    if (Hx::GameObject* live = object.getNonConst())
        if (auto* camera = static_cast<Camera*>(live->GetComponent(Camera::ComponentId)))
            camera->Activate();
}

} // namespace

LevelEditor::LevelEditor()
{
    // The instance stays unset until VInitialize, so before that GetViewerCursor and
    // GetActiveLayer give null and IsEditorMode gives false.
    instance = nullptr;
}

LevelEditor::~LevelEditor()
{
    if (Hx::Message_System* messages = Hx::Message_System::GetInstance())
        messages->Unsubscribe(this, EditableLevelLoadRequestMessage::Id);
    // Here and below, a shared pointer is cleared only while it still names this editor, so
    // destroying an old editor leaves a newer one's registration in place.
    if (instance == this)
        instance = nullptr;
    if (ChunkEditorHost::Get() == &chunkHost)
        ChunkEditorHost::Set(nullptr);
    if (published == this)
        published = nullptr;
    if (current == this)
        current = nullptr;
}

void LevelEditor::VInitialize()
{
    // Read before LeaveEditMode can run below, because that method writes savedEffectsVolume back.
    // Without this read, a start outside edit mode would force the volume to the field's default
    // of 1.0.
    if (AudioLogic* audio = AudioLogic::GetInstance())
        savedEffectsVolume = audio->GetSfxVolume();
    chunkCatalogue = std::make_unique<ChunkDatabase>();
    chunkCatalogue->LoadChunkManifest();
    // The generator is given a plain pointer to the catalogue, so the catalogue is made first. It
    // is also declared first in the class, so the generator is destroyed before it.
    generator = std::make_unique<LevelAutogen>(chunkCatalogue.get());
    editorMode = Hx::NamedVariables::GetInstance()->GetOrCreate("EditorMode", "0");
    // Has to precede the mode switch and the bar: GetViewerCursor and CreateLevelEditorBar both
    // give up while the instance is null.
    instance = this;
    ChunkEditorHost::Set(&chunkHost);
    published = this;
    current = this;
    if (editorMode && editorMode->GetInt() != 0)
        EnterEditMode();
    else
        LeaveEditMode();
    CreateLevelEditorBar();
    if (Hx::Message_System* messages = Hx::Message_System::GetInstance())
        messages->Subscribe(this, &LevelEditor::OnEditableLevelLoadRequest,
                            EditableLevelLoadRequestMessage::Id);
}

// The variable is the request and the editing flag is the state already applied, so the switch
// methods run only when the two differ. A change from 0 to 1 gives one EnterEditMode, then a
// GenerateTrack call on this and each later update until the variable returns to 0. A missing
// variable counts as 0.
void LevelEditor::VUpdate(float)
{
    if (editorMode && editorMode->GetInt() != 0)
    {
        if (!editing)
            EnterEditMode();
        generator->GenerateTrack();
    }
    else if (editing)
        LeaveEditMode();
}

// Must run only when not already editing: a second run would save the editor's camera and the
// muted volume of 0 over the game's own values, and LeaveEditMode would then restore those.
void LevelEditor::EnterEditMode()
{
    editing = true;
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        savedCamera = graphics->GetCameraObject();
    if (EditorLogic* logic = GetViewerCursor())
        MakeCurrent(logic->GetCameraObject());
    if (AudioLogic* audio = AudioLogic::GetInstance())
    {
        savedEffectsVolume = audio->GetSfxVolume();
        audio->SetSfxVolume(0.0f);
    }
}

// Also runs from VInitialize when the game starts outside edit mode. No camera has been saved at
// that point, so none is activated, and the volume written is the one just read.
void LevelEditor::LeaveEditMode()
{
    editing = false;
    MakeCurrent(savedCamera);
    // Objects moved while editing collide where they now stand.
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->RebuildStaticColliders();
    if (AudioLogic* audio = AudioLogic::GetInstance())
        audio->SetSfxVolume(savedEffectsVolume);
}

// Gives the component of the existing cursor, or creates a cursor when the handle leads to no live
// object, so a destroyed one is replaced on the next call. Because this can create an object and
// raise an error box, code that only wants to ask about the cursor checks the handle first, as
// VIsObjectSelected and ClearEverything do.
EditorLogic* LevelEditor::GetViewerCursor()
{
    if (!instance)
        return nullptr;
    if (Hx::GameObject* object = instance->cursor.getNonConst())
        return static_cast<EditorLogic*>(object->GetComponent(EditorLogic::ComponentId));
    Hx::Factory_* factory = G::Factory;
    Hx::GameObject* object = factory ? factory->CreateObject("ViewerCursor") : nullptr;
    if (!object)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "LevelEditor failed to create a ViewerCursor.  Fatal error.");
        return nullptr;
    }
    object->Initialize(0);
    instance->cursor = object->GetHandle();
    return static_cast<EditorLogic*>(object->GetComponent(EditorLogic::ComponentId));
}

Hx::GameObject* LevelEditor::VSpawnObjectAtCursor(const char* blueprintName)
{
    return SpawnObjectAtCursor(blueprintName);
}

// Position, layer and level data component are all in place before Initialize runs. Without a
// cursor the object is not moved or selected; without an active layer it is still created and
// returned, but added to no layer.
Hx::GameObject* LevelEditor::SpawnObjectAtCursor(const char* blueprint)
{
    Hx::Factory_* factory = G::Factory;
    Hx::GameObject* object = factory ? factory->CreateObject(blueprint) : nullptr;
    if (!object)
        return nullptr;
    if (EditorLogic* logic = GetViewerCursor())
    {
        logic->AddToPickList(object->GetHandle());
        logic->SelectObject(object->GetHandle());
        if (Hx::GameObject* cursorObject = logic->GetOwner())
        {
            object->GetTransform().SetPos(cursorObject->GetTransform().GetPos());
            object->GetTransform().ComputeWorldMatrix();
        }
    }
    if (Hx::LevelLayer* layer = GetActiveLayer())
        layer->AddGameObject(object);
    object->AddComponent<ObjectLevelDataComponent>();
    object->Initialize(0);
    return object;
}

// The cursor can pick the object whatever addToLayer says; the flag decides only whether the
// active layer takes it too.
void LevelEditor::RegisterObject(const Hx::GameObjectHandle& object, bool addToLayer)
{
    if (EditorLogic* logic = GetViewerCursor())
        logic->AddToPickList(object);
    if (Hx::LevelLayer* layer = GetActiveLayer(); addToLayer && layer)
        if (Hx::GameObject* live = object.getNonConst())
            layer->AddGameObject(live);
}

// The cursor drops the handle even when the object is already gone, while removal from the layer
// needs a live object.
void LevelEditor::ForgetObject(const Hx::GameObjectHandle& object, bool removeFromLayer)
{
    if (EditorLogic* logic = GetViewerCursor())
        logic->ForgetObject(object);
    if (Hx::LevelLayer* layer = GetActiveLayer(); removeFromLayer && layer)
        if (Hx::GameObject* live = object.getNonConst())
            layer->RemoveGameObject(live);
}

Hx::LevelLayer* LevelEditor::GetActiveLayer()
{
    return instance ? instance->activeLayer : nullptr;
}

void LevelEditor::SetActiveLayer(Hx::LevelLayer* layer)
{
    if (instance)
        instance->activeLayer = layer;
}

// Reads the variable itself and not the editing flag, so after a change it can differ from
// IsEditing until the next VUpdate.
bool LevelEditor::IsEditorMode()
{
    return instance && instance->editorMode && instance->editorMode->GetInt() != 0;
}

bool LevelEditor::VIsObjectSelected(const Hx::GameObjectHandle& object) const
{
    // Asking about the selection must not create a cursor, hence the check before GetViewerCursor.
    const EditorLogic* logic = HasViewerCursor() ? GetViewerCursor() : nullptr;
    return logic && (logic->GetPrimary() == object || logic->GetSelectionSet().count(object) > 0);
}

bool LevelEditor::IsObjectBarOpen(const Hx::GameObjectHandle& object)
{
    return std::find(openBars.begin(), openBars.end(), object) != openBars.end();
}

// Duplicates are not filtered: an object added twice needs two RemoveObjectBar calls before
// IsObjectBarOpen gives false, as each call erases one entry.
void LevelEditor::AddObjectBar(const Hx::GameObjectHandle& object)
{
    openBars.push_back(object);
}

void LevelEditor::RemoveObjectBar(const Hx::GameObjectHandle& object)
{
    const auto found = std::find(openBars.begin(), openBars.end(), object);
    if (found != openBars.end())
        openBars.erase(found);
}

// An object that already has a bar gets no second one, and a dead handle opens nothing. The list
// of open bars is not touched here; entries come in through AddObjectBar.
void LevelEditor::OpenObjectBar(const Hx::GameObjectHandle& object)
{
    if (Hx::GameObject* live = object.getNonConst(); live && !TweakBar::ObjectBarExists(live))
        TweakBar bar(live);
}

// The list entry is found by handle, so it goes even when the object has already been destroyed.
void LevelEditor::CloseObjectBar(const Hx::GameObjectHandle& object)
{
    TweakBar::DeleteObjectBar(object.getNonConst());
    RemoveObjectBar(object);
}

void LevelEditor::CloseAllObjectBars()
{
    for (const Hx::GameObjectHandle& object : openBars)
        TweakBar::DeleteObjectBar(object.getNonConst());
    openBars.clear();
}

// The definition string puts the button in its group, so "Tools" becomes group='Tools' and a
// space; snprintf cuts anything beyond 255 characters. The callback gets clientData back as a bare
// pointer on a click, so what it points to has to outlive the button.
void LevelEditor::AddButton(const char* group, const char* label, TwButtonCallback callback, void* clientData)
{
    char definition[256];
    std::snprintf(definition, sizeof definition, "group='%s' %s", group, "");
    if (editorBar.IsValid())
        TwAddButton(editorBar.GetBar(), label, callback, clientData, definition);
}

namespace
{

// An empty name gives null without a lookup, so the named-object buttons do nothing while their
// field is blank.
Hx::GameObject* NamedObject(const std::string& name)
{
    return G::Factory && !name.empty() ? G::Factory->GetGameObject(name) : nullptr;
}

CarLogic* CarLogicOf(Hx::GameObject* car)
{
    return car ? static_cast<CarLogic*>(car->GetComponent(CarLogic::ComponentId)) : nullptr;
}

void editor_clearEverything(void*)
{
    LevelEditor::ClearEverything();
}

// The client data must be the address of a std::string, as PopulateLevelEditorBar passes; the cast
// cannot check it. The same holds for the other callbacks that take a name.
void editor_createNewLevelFile(void* fileName)
{
    LevelEditor::CreateNewLevelFile(*static_cast<const std::string*>(fileName));
}

void editor_loadLevelFile(void* fileName)
{
    LevelEditor::LoadLevelFile(*static_cast<const std::string*>(fileName));
}

void editor_createBarForPrimarySelection(void*)
{
    EditorLogic* logic = LevelEditor::GetViewerCursor();
    Hx::GameObject* primary = logic ? logic->GetPrimary().getNonConst() : nullptr;
    if (!primary)
    {
        Debug::WindowWarning(4, __FILE__, __LINE__, "editor_createBarForPrimarySelection",
                             "No primary selection, or couldn't get the GameObject from it.");
        return;
    }
    LevelEditor::OpenObjectBar(primary->GetHandle());
}

void editor_resetAllCheckpoints(void*)
{
    Hx::IMessage reset(29);
    Hx::Message_System::GetInstance()->Send(&reset);
}

// Sets only where and how the car comes back: the position is the cursor's, the orientation the
// car's present one. The car is not moved here, and neither value changes unless both the cursor
// object and the car's logic exist.
void editor_respawnAtCursor(void*)
{
    EditorLogic* logic = LevelEditor::GetViewerCursor();
    Hx::GameObject* car = NamedObject("Car");
    CarLogic* carLogic = CarLogicOf(car);
    if (!logic || !logic->GetOwner() || !carLogic)
        return;
    carLogic->respawnPosition = logic->GetOwner()->GetTransform().GetPos();
    carLogic->respawnOrientation = car->GetTransform().GetOrient();
}

void editor_respawnAtStartTunnel(void*)
{
    Hx::GameObject* tunnel = NamedObject("StartTunnel");
    if (auto* logic =
            tunnel ? static_cast<StartTunnelLogic*>(tunnel->GetComponent(StartTunnelLogic::ComponentId))
                   : nullptr)
        logic->PlaceCarAtTunnel(false);
}

// A missing tunnel or car skips only its own step; the checkpoints are reset in either case.
void editor_respawnReset(void*)
{
    editor_respawnAtStartTunnel(nullptr);
    if (CarLogic* carLogic = CarLogicOf(NamedObject("Car")))
        carLogic->Explode();
    editor_resetAllCheckpoints(nullptr);
}

void editor_tweakNamedObject(void* name)
{
    if (Hx::GameObject* object = NamedObject(*static_cast<const std::string*>(name)))
        LevelEditor::OpenObjectBar(object->GetHandle());
}

void editor_selectNamedObject(void* name)
{
    EditorLogic* logic = LevelEditor::GetViewerCursor();
    if (Hx::GameObject* object = NamedObject(*static_cast<const std::string*>(name)); object && logic)
        logic->SelectObject(object->GetHandle());
}

} // namespace

void LevelEditor::CreateLevelEditorBar()
{
    if (!instance)
        return;
    instance->editorBar = TweakBar(Hx::String("Level Editor"));
    instance->editorBar.DockRight(0.0f, 0);
    // Leaves 375 of the column's height for the bar that ShowLevelFileBar makes: a client height
    // of 1080 gives 705 here. The two uses of 375 there have to change together with this one.
    if (const Hx::Window_* window = Hx::Window_::GetInstance())
        instance->editorBar.SetSize(window->GetClientHeight() - 375);
    TwDefine("'Level Editor' contained=true");
    instance->PopulateLevelEditorBar();
    // Each rebuild puts the default name back, so text typed into the field is lost.
    instance->levelFileName = DefaultLevelFile;
}

// Fields and buttons share the same string addresses, so a button reads whatever its field holds
// at the moment of the click.
void LevelEditor::PopulateLevelEditorBar()
{
    AddButton("Level", "Clear Everything", editor_clearEverything, nullptr);
    AddButton("Level File", "Create New", editor_createNewLevelFile, &levelFileName);
    editorBar.AddVarRW("Level Filename", &levelFileName, " group='Level File' ");
    AddButton("Level File", "Load", editor_loadLevelFile, &levelFileName);
    AddButton("Objects", "Tweak Selected Object", editor_createBarForPrimarySelection, nullptr);
    editorBar.AddVarRW("Object Name", &objectName, "");
    AddButton("Objects", "Tweak Named Object", editor_tweakNamedObject, &objectName);
    AddButton("Objects", "Select Named Object", editor_selectNamedObject, &objectName);
    AddButton("Tools", "Reset All Checkpoints", editor_resetAllCheckpoints, nullptr);
    AddButton("Tools", "Respawn at 3D Cursor", editor_respawnAtCursor, nullptr);
    AddButton("Tools", "Respawn at Start Tunnel", editor_respawnAtStartTunnel, nullptr);
    AddButton("Tools", "Respawn/Reset", editor_respawnReset, nullptr);
    if (generator)
    {
        TweakBarReflectionVisitor visitor(editorBar.GetBar());
        generator->VReflect(&visitor);
    }
}

void LevelEditor::ShowLevelFileBar(Hx::LevelLayerFile* file)
{
    TweakBar bar(Hx::String("Level File"));
    bar.RemoveAllVars();
    TweakBarReflectionVisitor visitor(bar.GetBar());
    file->VReflect(&visitor);
    bar.DockRight(1.0f, -375);
    bar.SetSize(375);
}

// TwDeleteAllBars takes the object bars as well, so the list is emptied with them; otherwise
// IsObjectBarOpen would go on reporting bars that are gone.
void LevelEditor::RebuildBars()
{
    TwDeleteAllBars();
    openBars.clear();
    CreateLevelEditorBar();
}

void LevelEditor::VRebuildLevelEditorBar()
{
    RebuildBars();
}

// The order matters: the bars go while the objects they show still exist, and the active layer is
// dropped before the layers are unloaded, so it cannot point to a dead one. Without a layer
// manager, only the bars and the active layer are reset.
void LevelEditor::ClearEverything()
{
    RebuildBars();
    if (instance)
        instance->activeLayer = nullptr;
    Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    if (!layers)
        return;
    // The cursor forgets the objects first, so that no selection outlives them.
    if (EditorLogic* logic = instance && instance->cursor.getNonConst() ? GetViewerCursor() : nullptr)
        for (Hx::LevelLayerFile* file : layers->GetLayerFiles())
            for (Hx::LevelLayer* layer : file->GetLayers())
                for (const Hx::GameObjectHandle& object : layer->GetObjects())
                    logic->ForgetObject(object);
    for (Hx::LevelLayerFile* file : layers->GetLayerFiles())
        file->DestroyAllGameObjects();
    layers->UnloadAllLayerFiles();
}

bool LevelEditor::CreateNewLevelFile(const std::string& fileName)
{
    // The "Create New" button passes levelFileName by reference, and ClearEverything resets that
    // very string through the bar rebuild. With "Levels/a.xml" typed in, the copy keeps
    // "Levels/a.xml" while fileName reads as DefaultLevelFile afterwards.
    const std::string name = fileName;
    ClearEverything();
    Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    if (!layers)
        return false;
    ShowLevelFileBar(layers->AddLayerFile(name.c_str(), new VoLevelFile));
    return true;
}

bool LevelEditor::LoadLevelFile(const std::string& fileName)
{
    // Copied before ClearEverything for the same reason as in CreateNewLevelFile.
    const std::string name = fileName;
    ClearEverything();
    Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    if (!layers)
        return false;
    layers->UnloadAllLayerFiles();
    Hx::LevelLayerFile* file = layers->LoadLayerFile(name.c_str(), new VoLevelFile);
    // The previous level is already cleared by now, and the variable that remembers the last level
    // keeps its old value, since it is written only after a successful load.
    if (!file)
    {
        Debug::Warning(3, __FILE__, __LINE__, "editor_loadLevelFile",
                       "Failed to load level file [%s].  Aborting.", name.c_str());
        return false;
    }
    ShowLevelFileBar(file);
    if (Hx::NamedVariable* last =
            Hx::NamedVariables::GetInstance()->GetOrCreate("TestLevel_LastLevelLoaded", "NO_FILE"))
        last->SetText(name.c_str());
    return true;
}

// Answers in or out of edit mode, as the subscription lasts from VInitialize to the destructor. A
// message of another type is ignored.
void LevelEditor::OnEditableLevelLoadRequest(Hx::IMessage* message)
{
    if (auto* request = dynamic_cast<EditableLevelLoadRequestMessage*>(message))
        LoadLevelFile(request->levelFile);
}

} // namespace Vo
