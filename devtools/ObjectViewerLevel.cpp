/*
 * Shows dropped files as objects in a small scene and lets the user select, turn and delete them.
 * VTransitionIn creates the camera, light and surroundings, OnFileDrop appends new objects to
 * viewedObjects, and VOnUpdate works on the one at the selected index. Key handling can leave that
 * index out of range, and DrawOutline, which runs after it on each update, brings it back to -1.
 * Objects are held by handle, so one that has died is skipped.
 */
#include "devtools/ObjectViewerLevel.h"

#include "frontend/GuiManager.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/meta/CStringMetaType.h"
#include "hexmoor/meta/FloatMetaType.h"
#include "hexmoor/meta/IntMetaType.h"
#include "hexmoor/meta/MetaSignature.h"
#include "hexmoor/meta/VoidMetaType.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "levels/DroppedMeshDescription.h"
#include "scripting/LuaState.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Vo
{

namespace
{

// Scales mouse travel to a rotation angle: 100 pixels give an angle of 1.
constexpr float TurnPerPixel = 0.01f;

bool Pressed(int code)
{
    return Hx::Input_::GetKeyStateTriggered(code);
}

// The reflected signatures still print as the engine's tools expect.
void LogSignatureSelfTest()
{
    const Hx::MetaType* oneArgument[] = {&Hx::Internal::IntMetaType::Instance()};
    const Hx::MetaSignature signatures[] = {
        {&Hx::Internal::CStringMetaType::Instance(), &Hx::Internal::IntMetaType::Instance(), nullptr, 0},
        {nullptr, &Hx::Internal::FloatMetaType::Instance(), oneArgument, 1},
        {nullptr, &Hx::Internal::VoidMetaType::Instance(), nullptr, 0},
    };
    for (const Hx::MetaSignature& signature : signatures)
        Debug::Log(__FILE__, __LINE__, "TestTests", "%s\n", signature.ToString().Text());
}

} // namespace

void ObjectViewerLevel::VLoad()
{
    Hx::Message_System::GetInstance()->Subscribe(this, &ObjectViewerLevel::OnFileDrop, Hx::FileDrop::Id);
    LogSignatureSelfTest();
    viewedObjects.clear();
    selected = 0;
}

void ObjectViewerLevel::VUnload()
{
    Hx::Message_System::GetInstance()->Unsubscribe(this, Hx::FileDrop::Id);
}

// Loads the blueprint only when the factory does not know it yet, from a file of the same name:
// "city" comes from "Objects/city.xml". Gives null when there is no factory or the object cannot
// be created.
Hx::GameObject* ObjectViewerLevel::CreateFromOwnFile(const char* name)
{
    if (!G::Factory)
        return nullptr;
    if (!G::Factory->GetBlueprint(name))
        G::Factory->AddBlueprint((std::string("Objects/") + name + ".xml").c_str());
    Hx::GameObject* object = G::Factory->CreateObject(name);
    if (object)
        object->Initialize(0);
    return object;
}

int ObjectViewerLevel::VTransitionIn(float)
{
    GuiManager::SetMode(GuiManager::ModeEditor);
    Hx::LuaState::executeFile("ControlScheme_ObjectViewer.lua");
    // Only the blueprint is registered here; LevelEditor::GetViewerCursor creates the object by
    // this name when it needs one.
    if (G::Factory && !G::Factory->GetBlueprint("ViewerCursor"))
        G::Factory->AddBlueprint("Objects/ViewerCursor.xml");
    if (Hx::GameObject* camera = CreateFromOwnFile("ViewerCamera"))
        viewerCamera = camera->GetHandle();
    if (Hx::GameObject* light = CreateFromOwnFile("lightpoint"))
        viewerLight = light->GetHandle();
    for (const char* name : {"skybox", "vararav", "city"})
        CreateFromOwnFile(name);
    return 1;
}

void ObjectViewerLevel::VOnUpdate(float)
{
    // Any mode other than ModeGame switches to ModeGame, so the first press always leaves the
    // editor mode set in VTransitionIn.
    if (Hx::Input_::GetKeyState(Hx::key_ALT) && Pressed(Hx::key_TILDA))
        GuiManager::SetMode(GuiManager::GetMode() == GuiManager::ModeGame ? GuiManager::ModeEditor
                                                                          : GuiManager::ModeGame);

    const int count = static_cast<int>(viewedObjects.size());
    if (Pressed(Hx::key_BACK) && selected >= 0 && selected < count)
    {
        if (Hx::GameObject* object = viewedObjects[selected].getNonConst())
            object->Destroy();
        // The last object fills the gap, so the order changes but no other index moves: deleting
        // index 0 of A, B, C leaves C, B with C selected. Deleting the last one leaves the index
        // equal to the new size, which DrawOutline turns into -1 unless Up or Down moves it first.
        viewedObjects[selected] = viewedObjects.back();
        viewedObjects.pop_back();
    }
    // Both keys wrap round: with three objects, Up goes from 2 to 0 and Down from 0 to 2. From -1,
    // Up gives the first object and Down the last. An empty list ends up at -1 again, so objects
    // dropped into it are not selected until one of these keys is pressed.
    if (Pressed(Hx::key_UP))
        selected = selected + 1 >= static_cast<int>(viewedObjects.size()) ? 0 : selected + 1;
    if (Pressed(Hx::key_DOWN))
        selected = selected - 1 < 0 ? static_cast<int>(viewedObjects.size()) - 1 : selected - 1;

    if (Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance())
    {
        if (Pressed(Hx::key_H))
            resources->ReleaseFileHandles();
        if (Pressed(Hx::key_F))
            resources->ReacquireFileHandles();
    }

    DrawOutline();

    Hx::GameObject* camera = viewerCamera.getNonConst();
    // While Space is held, the light follows the camera on each update.
    if (Hx::Input_::GetKeyState(Hx::key_SPACE) && camera)
        if (Hx::GameObject* light = viewerLight.getNonConst())
            light->GetTransform().SetPos(camera->GetTransform().GetPos());

    TurnSelected();

    // With nothing to view, a grey point marks the origin and red, green and blue points mark one
    // unit along x, y and z.
    if (viewedObjects.empty())
    {
        const struct
        {
            Hx::Vec3 colour;
            Hx::Vec3 at;
        } axes[] = {{{0.5f, 0.5f, 0.5f}, {0, 0, 0}},
                    {{1, 0, 0}, {1, 0, 0}},
                    {{0, 1, 0}, {0, 1, 0}},
                    {{0, 0, 1}, {0, 0, 1}}};
        for (const auto& axis : axes)
        {
            DebugSetShapeColor(axis.colour);
            DebugDrawPoint(axis.at);
        }
    }
}

// Besides drawing, this resets an index outside the list to -1, so it has to keep running on each
// update even if the circle is not wanted.
void ObjectViewerLevel::DrawOutline()
{
    if (selected < 0 || selected >= static_cast<int>(viewedObjects.size()))
    {
        selected = -1;
        return;
    }
    Hx::GameObject* object = viewedObjects[selected].getNonConst();
    if (!object)
        return;
    // The x scale stands for the whole object, multiplied by the mesh radius or, without a mesh,
    // by the light's far attenuation distance. A scale of 2 and a mesh radius of 1.5 give a circle
    // of radius 3; an object with neither keeps the scale alone.
    float radius = object->GetTransform().GetScaleX();
    if (auto* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
        mesh && mesh->mesh)
        radius *= mesh->mesh->radius;
    else if (auto* light = static_cast<Light*>(object->GetComponent(Light::ComponentId)))
        radius *= light->GetAttenuationFar();
    if (Hx::GameObject* camera = viewerCamera.getNonConst())
    {
        DebugSetShapeColor(Hx::Vec3(0.6f, 1.0f, 0.6f));
        // The camera's third axis serves as the circle's normal, so the outline faces the viewer
        // from any side.
        DebugDrawCircle(object->GetTransform().GetPos(), camera->GetTransform().GetWorldOrient().GetColumn(2),
                        radius);
    }
}

void ObjectViewerLevel::TurnSelected()
{
    if (!Hx::Input_::GetKeyState(Hx::mouse_BUTTON2) || selected < 0 ||
        selected >= static_cast<int>(viewedObjects.size()))
        return;
    Hx::GameObject* camera = viewerCamera.getNonConst();
    Hx::GameObject* object = viewedObjects[selected].getNonConst();
    const int dx = Hx::Input_::GetMouseDeltaX();
    const int dy = Hx::Input_::GetMouseDeltaY();
    if (!camera || !object || (dx == 0 && dy == 0))
        return;
    // Both turns use the camera's axes, not the object's, so the object follows the mouse as seen
    // on screen however it is already turned. Multiplying on the left applies each turn on top of
    // the present orientation.
    const Hx::Mtx33 view = camera->GetTransform().GetWorldOrient();
    Hx::Mtx33 orient = object->GetTransform().GetOrient();
    if (dx != 0)
    {
        const Hx::Vec3 up = view.GetColumn(1);
        orient = Hx::Mtx33::Rotate(up.x, up.y, up.z, dx * TurnPerPixel) * orient;
    }
    if (dy != 0)
    {
        const Hx::Vec3 right = view.GetColumn(0);
        orient = Hx::Mtx33::Rotate(right.x, right.y, right.z, dy * TurnPerPixel) * orient;
    }
    object->GetTransform().RotateToOrient(orient);
    const Hx::Vec3 right = orient.GetColumn(0);
    Debug::Verbose("[viewer] %s turned, right axis (%.3f %.3f %.3f)", object->GetBlueprintName().c_str(),
                   right.x, right.y, right.z);
}

// The cast is unchecked and relies on VLoad subscribing this handler to FileDrop::Id alone. Kinds
// without a case are ignored.
void ObjectViewerLevel::OnFileDrop(Hx::IMessage* message)
{
    const auto* drop = static_cast<const Hx::FileDrop*>(message);
    switch (drop->kind)
    {
    case 1:
    {
        if (!G::Factory)
            return;
        G::Factory->AddBlueprint(drop->path.c_str());
        // One file may define several blueprints; an object is created for each name, and those
        // that fail are left out of the list.
        const std::vector<std::string> names = G::Factory->GetBlueprintNames(drop->path);
        if (names.empty())
            return;
        G::Factory->UpdateBlueprint(names.front().c_str());
        for (const std::string& name : names)
            if (Hx::GameObject* object = G::Factory->CreateObject(name.c_str()))
            {
                object->Initialize(0);
                viewedObjects.push_back(object->GetHandle());
            }
        break;
    }
    case 3:
    {
        // The path reaches Lua as a file name, never as code, so no name can run anything else.
        std::string path = drop->path;
        // Turns a path such as C:\a\b.lua into C:/a/b.lua before Lua gets it.
        std::replace(path.begin(), path.end(), '\\', '/');
        if (Hx::LuaState* lua = Hx::LuaState::GetInstance())
            lua->executePath(path);
        break;
    }
    case 6:
    {
        const std::string name = drop->GetBaseName();
        std::printf("file: %s\n", name.c_str());
        // The description is written even when there is no graphics manager to convert the mesh.
        // Nothing is added to viewedObjects in this case.
        DroppedMeshDescription::Write("ViewerObjects/", "checkpoint", name);
        if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
            graphics->ConvertObjToMdl(drop->path.c_str(), name.c_str());
        break;
    }
    default:
        break;
    }
}

} // namespace Vo
