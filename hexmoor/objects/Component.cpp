/*
 * Drives a component's life: membership in a chain of siblings, activation per mode, sleep, and
 * serialization. Siblings share a counted ComponentSiblingList that is deleted when its last
 * member leaves. SetActiveState stores the mode and, through the enable flags and ShouldSleep,
 * ends in ActivateStep or DeactivateStep. Those steps check both activationStatus and isActive, so
 * the virtual hooks run only on a real change.
 */
#include "hexmoor/objects/Component.h"

#include "hexmoor/objects/ComponentSiblingList.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/LevelLayerSaveStream.h"

namespace Hx
{

Component::~Component()
{
    // Unlinks the component so that its siblings keep no pointer to it.
    LeaveSiblingList();
}

void Component::VSaveToLevelLayer(HexialValue* objectComponent, HexialValue* blueprintComponent)
{
    LevelLayerSaveStream stream(objectComponent, blueprintComponent);
    // The string must outlive the Serialize call, which receives its c_str(). Without a factory
    // the name is empty.
    const std::string typeName = G::Factory ? G::Factory->GetComponentName(VGetID()) : std::string();
    Serialize(&stream, typeName.c_str());
}

// The successor is read before the visit, so the visit may take its member out of the chain.
template <typename Visit> void Component::ForEachSibling(Visit visit)
{
    // A component without a list is visited alone.
    for (Component* member = siblingList ? siblingList->first : this; member;)
    {
        Component* following = siblingList ? member->nextSibling : nullptr;
        visit(member);
        member = following;
    }
}

void Component::Initialize(int arg)
{
    ForEachSibling(
        [this, arg](Component* member)
        {
            // Each member takes over this component's owner before its own VInitialize runs.
            member->owner = owner;
            member->VInitialize(arg);
        });
}

void Component::CreateSiblingList()
{
    LeaveSiblingList();
    siblingList = new ComponentSiblingList{this, this, 1};
}

void Component::JoinSiblingList(Component* head)
{
    if (!head || head == this)
        return;
    // Leaving first also covers a head in the same list: this component then moves to the end, and
    // the list survives because head still counts as a member.
    LeaveSiblingList();
    if (!head->siblingList)
        head->CreateSiblingList();
    siblingList = head->siblingList;
    ++siblingList->count;
    siblingList->last->nextSibling = this;
    siblingList->last = this;
    nextSibling = nullptr;
}

void Component::LeaveSiblingList()
{
    if (!siblingList)
        return;
    ComponentSiblingList* list = siblingList;
    if (list->count > 1)
    {
        if (list->first == this)
            list->first = nextSibling;
        else
        {
            // The chain is singly linked, so the predecessor is found by walking from the front.
            // With A, B, C, removing B links A to C, and removing C makes B the last.
            Component* before = list->first;
            while (before && before->nextSibling != this)
                before = before->nextSibling;
            if (before)
                before->nextSibling = nextSibling;
            if (list->last == this)
                list->last = before;
        }
    }
    siblingList = nullptr;
    nextSibling = nullptr;
    // The count drops after unlinking; a sole member skips the relinking and deletes the list
    // here.
    if (--list->count <= 0)
        delete list;
}

bool Component::IsEnabledFor(int mode) const
{
    switch (mode)
    {
    case ActivationPlay:
        return enabledInPlay;
    case ActivationPause:
        return enabledInPause;
    case ActivationDevPause:
        return enabledInDevPause;
    default:
        return false;
    }
}

void Component::SetEnabledFor(int mode, bool enabled)
{
    if (mode == ActivationPlay)
        enabledInPlay = enabled;
    else if (mode == ActivationPause)
        enabledInPause = enabled;
    else if (mode == ActivationDevPause)
        enabledInDevPause = enabled;
}

// The flags change before the hook runs, so a hook that changes activation again sees the
// component as it now is.
void Component::DeactivateStep()
{
    // Any status other than Activated is left alone, so a repeated call does not run the hook
    // twice.
    if (activationStatus != Activated)
        return;
    activationStatus = Deactivated;
    if (isActive)
    {
        isActive = false;
        VDeactivate();
    }
}

void Component::ActivateStep()
{
    if (activationStatus != Deactivated)
        return;
    activationStatus = Activated;
    if (!isActive)
    {
        isActive = true;
        VActivate();
    }
}

// Clears isActive but keeps activationStatus, so a status still at Activated makes a later
// ActivateStep return early.
void Component::DeactivateIfActive()
{
    if (!isActive)
        return;
    isActive = false;
    VDeactivate();
}

void Component::UpdateActivation()
{
    if (ShouldSleep())
        DeactivateStep();
    else
        ActivateStep();
}

void Component::SetActiveState(int state)
{
    // The state is stored even when it is outside the three modes, in which case activation stays
    // as it is.
    activeState = state;
    if (state < ActivationPlay || state > ActivationDevPause)
        return;
    if (IsEnabledFor(state))
        UpdateActivation();
    else
        DeactivateStep();
}

void Component::SetSiblingsActiveState(int state)
{
    ForEachSibling([state](Component* member) { member->SetActiveState(state); });
}

void Component::ActivateSiblings()
{
    ForEachSibling(
        [](Component* member)
        {
            // Forcing the status to Deactivated lets ActivateStep pass its first check whatever
            // the status was. A member with isActive already set gets the new status but no second
            // VActivate.
            member->activationStatus = Deactivated;
            if (!member->ShouldSleep())
                member->ActivateStep();
        });
}

void Component::Sleep()
{
    if (asleep)
        return;
    // The flag is set before the hooks run, so a nested Sleep call returns at once.
    asleep = 1;
    DeactivateStep();
    VOnSleep();
}

void Component::Awake()
{
    if (!asleep)
        return;
    asleep = 0;
    // Reapplies the mode last stored, which may have changed during sleep; a component disabled
    // for that mode stays inactive.
    SetActiveState(activeState);
    VOnAwake();
}

void Component::Serialize(IStream* stream, const char* typeName)
{
    stream->BeginGroup(nullptr, typeName, HexialObject);
    unsigned version = VGetVersion();
    stream->SerializeAttribute(version, "version");
    stream->SerializeAttribute(enabledInPlay, "Play");
    stream->SerializeAttribute(enabledInPause, "Pause");
    stream->SerializeAttribute(enabledInDevPause, "DevPause");
    // The component's own data follows the version and the enable flags, and VSerialize gets the
    // version as it stands after the stream has handled it.
    VSerialize(stream, version);
    stream->EndGroup(nullptr, typeName, HexialObject);
}

} // namespace Hx
