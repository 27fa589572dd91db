/*
 * Carries a signal from trigger to trigger by name. Trigger hands the object to the manager, whose
 * guarded run leads to VOnTriggered, and that fires the Outgoing name through the manager again.
 * Derived triggers change the action by overriding VOnTriggered and call the base version when the
 * signal should pass on. Activation and deactivation must use the same manager list.
 */
#include "gameplay/triggers/TriggerBase.h"

#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/LevelLayerSaveStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

// Destruction deactivates first; this only covers a trigger deleted without its object.
TriggerBase::~TriggerBase()
{
    // Both lists are cleared because a virtual VDeactivate called from here would reach only the
    // base version, which knows just the plain list.
    if (TriggerManager* manager = TriggerManager::GetInstance())
    {
        manager->RemoveTrigger(this);
        manager->RemoveUpdatingTrigger(this);
    }
}

void TriggerBase::VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent)
{
    if (!objectComponent)
        return;
    // The old content goes first, so that saving twice does not leave each property in the
    // component twice.
    objectComponent->removeAttributes();
    objectComponent->clearChildren();
    if (Hx::HexialValue* version = objectComponent->addFirstAttribute(Hx::HexialInteger))
        version->assignInteger(0, "version", "Integer");
    if (!objectComponent->isContainer())
        objectComponent->setKind(Hx::HexialObject);
    Hx::LevelLayerSaveStream stream(objectComponent, blueprintComponent);
    stream.BeginGroup(nullptr, nullptr, Hx::HexialObject);
    // The call is virtual, so a derived trigger's properties are saved as well without its own
    // VSaveToLevelLayer.
    VSerialize(&stream, 0);
    stream.EndGroup(nullptr, nullptr, Hx::HexialObject);
}

void TriggerBase::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitButton([](void* trigger) { static_cast<TriggerBase*>(trigger)->Trigger(); },
                          "Test Incoming", this, nullptr);
    visitor->VVisitString(&incoming, "Incoming Trigger", nullptr);
    visitor->VVisitString(&outgoing, "Outgoing Trigger", nullptr);
    visitor->VVisitString(&debugMessage, "Debug Message", nullptr);
}

void TriggerBase::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(incoming, "Incoming", "String");
    stream->Serialize(outgoing, "Outgoing", "String");
}

void TriggerBase::VActivate()
{
    if (TriggerManager* manager = TriggerManager::GetInstance())
        manager->AddTrigger(this);
}

void TriggerBase::VDeactivate()
{
    if (TriggerManager* manager = TriggerManager::GetInstance())
        manager->RemoveTrigger(this);
}

// The message comes from level data or a tweak bar: it is shown as written, never used as
// a format.
void TriggerBase::VOnTriggered()
{
    if (!debugMessage.empty())
        DebugPrint(Hx::Vec4(1.0f, 0.0f, 1.0f, 1.0f), "%s", debugMessage.c_str());
    if (!outgoing.empty())
        if (TriggerManager* manager = TriggerManager::GetInstance())
            manager->FireTrigger(outgoing);
}

void TriggerBase::Trigger()
{
    // Without a manager the action still runs, but unguarded. The base action then ends there, as
    // it needs the manager to fire its Outgoing name.
    if (TriggerManager* manager = TriggerManager::GetInstance())
        manager->Run(this);
    else
        VOnTriggered();
}

bool TriggerBase::IndexInTable(long long index, int count, const char* property, bool& reported) const
{
    // long long holds int and unsigned indices alike without wrapping. With a count of 10, index 9
    // passes and 10 is reported as outside 0 to 9.
    if (index >= 0 && index < count)
        return true;
    if (!reported)
    {
        reported = true;
        Debug::Warning(2, __FILE__, __LINE__, "Vo::TriggerBase::IndexInTable",
                       "Trigger [%s] on object [%s]: \"%s\" %lld is outside its table (0 to %d); the "
                       "trigger does nothing there.",
                       incoming.c_str(), GetOwnerName().c_str(), property, index, count - 1);
    }
    return false;
}

const std::string& TriggerBase::GetOwnerName() const
{
    // Static, because a reference to it is returned and must outlive the call.
    static const std::string none;
    return owner ? owner->GetName() : none;
}

} // namespace Vo
