/*
 * Fires the ordinary Outgoing name and then one of three further names, picked from the state of
 * pad 0 and the profile's control scheme at that moment.
 */
#include "gameplay/triggers/TriggerControlScheme.h"

#include "gamecore/IPlayerProfile.h"
#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

namespace
{

// These strings are both the labels in the editor and the property names in level data. Changing
// one means that names saved under the old text are no longer found.
constexpr const char* BasicLabel = "Outgoing (Basic Controls)";
constexpr const char* AdvancedLabel = "Outgoing (Advanced Controls)";
constexpr const char* KeyboardLabel = "Outgoing (Keyboard Controls)";

} // namespace

void TriggerControlScheme::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitString(&basicName, BasicLabel, nullptr);
    visitor->VVisitString(&advancedName, AdvancedLabel, nullptr);
    visitor->VVisitString(&keyboardName, KeyboardLabel, nullptr);
}

void TriggerControlScheme::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(basicName, BasicLabel, "String");
    stream->Serialize(advancedName, AdvancedLabel, "String");
    stream->Serialize(keyboardName, KeyboardLabel, "String");
}

void TriggerControlScheme::VOnTriggered()
{
    TriggerBase::VOnTriggered();
    TriggerManager* manager = TriggerManager::GetInstance();
    if (!manager)
        return;
    const Hx::Input_::Pad* pad = Hx::Input_::GetPad(0);
    // A pad that is absent or unplugged selects the keyboard name, and the scheme in the profile
    // is not consulted.
    if (!pad || !pad->connected)
    {
        manager->FireTrigger(keyboardName);
        return;
    }
    const IPlayerProfile* player = IPlayerProfile::GetInstance();
    // Without a profile the scheme counts as 0, the basic one. A value other than 0 or 1 fires no
    // second name.
    const int scheme = player ? player->GetControlScheme() : 0;
    if (scheme == 0)
        manager->FireTrigger(basicName);
    else if (scheme == 1)
        manager->FireTrigger(advancedName);
}

} // namespace Vo
