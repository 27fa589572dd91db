#include "devtools/LevelEditor.h"

#include "audio/AudioLogic.h"
#include "devtools/EditorLogic.h"
#include "devtools/VoLevelFile.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/EditableLevelLoadRequestMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/ObjectLevelDataComponent.h"
#include "physics/PhysicsManager_.h"

#include <algorithm>

namespace Vo
{

LevelEditor* LevelEditor::instance = nullptr;

namespace
{

void MakeCurrent(const Hx::GameObjectHandle& object)
{
    if (Hx::GameObject* live = object.getNonConst())
        if (auto* camera = static_cast<Camera*>(live->GetComponent(Camera::ComponentId)))
            camera->Activate();
}

} // namespace

LevelEditor::LevelEditor()
{
    instance = nullptr;
}

LevelEditor::~LevelEditor()
{
    if (Hx::Message_System* messages = Hx::Message_System::GetInstance())
        messages->Unsubscribe(this, EditableLevelLoadRequestMessage::Id);
    if (instance == this)
        instance = nullptr;
}

void LevelEditor::VInitialize()
{
    if (AudioLogic* audio = AudioLogic::GetInstance())
        savedEffectsVolume = audio->GetSfxVolume();
    editorMode = Hx::NamedVariables::GetInstance()->GetOrCreate("EditorMode", "0");
    instance = this;
    if (editorMode && editorMode->GetInt() != 0)
        EnterEditMode();
    else
        LeaveEditMode();
    if (Hx::Message_System* messages = Hx::Message_System::GetInstance())
        messages->Subscribe(this, &LevelEditor::OnEditableLevelLoadRequest,
                            EditableLevelLoadRequestMessage::Id);
}

void LevelEditor::VUpdate(float)
{
    if (editorMode && editorMode->GetInt() != 0)
    {
        if (!editing)
            EnterEditMode();
    }
    else if (editing)
        LeaveEditMode();
}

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

void LevelEditor::RegisterObject(const Hx::GameObjectHandle& object, bool addToLayer)
{
    if (EditorLogic* logic = GetViewerCursor())
        logic->AddToPickList(object);
    if (Hx::LevelLayer* layer = GetActiveLayer(); addToLayer && layer)
        if (Hx::GameObject* live = object.getNonConst())
            layer->AddGameObject(live);
}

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

bool LevelEditor::IsEditorMode()
{
    return instance && instance->editorMode && instance->editorMode->GetInt() != 0;
}

bool LevelEditor::IsObjectBarOpen(const Hx::GameObjectHandle& object)
{
    return instance && std::find(instance->openBars.begin(), instance->openBars.end(), object) !=
                           instance->openBars.end();
}

void LevelEditor::AddObjectBar(const Hx::GameObjectHandle& object)
{
    if (instance)
        instance->openBars.push_back(object);
}

void LevelEditor::RemoveObjectBar(const Hx::GameObjectHandle& object)
{
    if (!instance)
        return;
    std::vector<Hx::GameObjectHandle>& bars = instance->openBars;
    const auto found = std::find(bars.begin(), bars.end(), object);
    if (found != bars.end())
        bars.erase(found);
}

void LevelEditor::OpenObjectBar(const Hx::GameObjectHandle& object)
{
    if (object.getNonConst() && !IsObjectBarOpen(object))
        AddObjectBar(object);
}

void LevelEditor::CloseObjectBar(const Hx::GameObjectHandle& object)
{
    RemoveObjectBar(object);
}

void LevelEditor::CloseAllObjectBars()
{
    if (!instance)
        return;
    const std::vector<Hx::GameObjectHandle> bars = instance->openBars;
    for (const Hx::GameObjectHandle& object : bars)
        CloseObjectBar(object);
    instance->openBars.clear();
}

void LevelEditor::ClearEverything()
{
    CloseAllObjectBars();
    if (instance)
    {
        instance->levelFileName = DefaultLevelFile;
        instance->activeLayer = nullptr;
    }
    Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    if (!layers)
        return;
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
    const std::string name = fileName;
    ClearEverything();
    Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    if (!layers)
        return false;
    layers->AddLayerFile(name.c_str(), new VoLevelFile);
    return true;
}

bool LevelEditor::LoadLevelFile(const std::string& fileName)
{
    const std::string name = fileName;
    ClearEverything();
    Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    if (!layers)
        return false;
    layers->UnloadAllLayerFiles();
    if (!layers->LoadLayerFile(name.c_str(), new VoLevelFile))
    {
        Debug::Warning(3, __FILE__, __LINE__, "editor_loadLevelFile",
                       "Failed to load level file [%s].  Aborting.", name.c_str());
        return false;
    }
    if (Hx::NamedVariable* last =
            Hx::NamedVariables::GetInstance()->GetOrCreate("TestLevel_LastLevelLoaded", "NO_FILE"))
        last->SetText(name.c_str());
    return true;
}

void LevelEditor::OnEditableLevelLoadRequest(Hx::IMessage* message)
{
    if (auto* request = dynamic_cast<EditableLevelLoadRequestMessage*>(message))
        LoadLevelFile(request->levelFile);
}

} // namespace Vo
