#include "gameplay/cameras/DebugCameraSwitch.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

void DebugCameraSwitch::Update()
{
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_F2))
        Toggle();
}

void DebugCameraSwitch::Toggle()
{
    if (!G::Factory)
        return;
    if (Hx::GameObject* object = flyCamera.getNonConst())
    {
        G::Factory->DestroyGameObject(object);
        flyCamera = Hx::GameObjectHandle();
        Debug::Verbose("[camera] fly camera off");
        return;
    }
    Hx::GameObject* object = G::Factory->CreateObject(Blueprint);
    if (!object)
        return;
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // It starts where the player was looking from, so the developer flies on from that view.
    if (Hx::GameObject* current = graphics ? graphics->GetCameraObject().getNonConst() : nullptr)
    {
        object->GetTransform().SetPos(current->GetTransform().GetPos());
        object->GetTransform().SetOrient(current->GetTransform().GetWorldOrient());
    }
    object->Initialize(0);
    if (auto* camera = static_cast<Camera*>(object->GetComponent(Camera::ComponentId)))
        camera->Activate();
    flyCamera = object->GetHandle();
    Debug::Verbose("[camera] fly camera on");
}
