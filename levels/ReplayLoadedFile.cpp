/*
 * Plays a recording back by running its actions tick by tick on objects it creates. A replay goes
 * from empty to ready when CopyFromRecording or ReadFromFile fills it, to playing with Play, and
 * to finished when Step runs out of ticks or actions. Create and update actions carry only a slot;
 * their names and states are read from side lists through counters that must advance in step with
 * the actions. Restart rewinds and keeps the recording, while Clear drops it. The linked players
 * are what InterpolatePlayers moves between steps.
 */
#include "levels/ReplayLoadedFile.h"

#include "graphics/animation/AnimBasic.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/GhostFile.h"
#include "levels/PlayerName.h"
#include "levels/ReplayPlayer.h"

namespace Vo
{

ReplayLoadedFile::ReplayLoadedFile(int replayIndex, ReplayKind kind, const Hx::Vec4& color,
                                   const std::string& displayName)
    : replayIndex(replayIndex), kind(kind), color(color), displayName(displayName)
{
}

ReplayLoadedFile::~ReplayLoadedFile()
{
    Clear();
}

void ReplayLoadedFile::Clear()
{
    tickIndex = 1;
    actionIndex = 0;
    data.Clear();
    creationCounter = 0;
    stateCounter = 0;
    slotTable.clear();
    freeSlots.clear();
    // Ends only when the list is empty, so each player in it must link back to this replay:
    // UnlinkPlayer leaves any other in place. Unlike Restart, this puts the players to sleep but
    // does not destroy their objects.
    while (Hx::Component* first = players.First())
    {
        first->Sleep();
        UnlinkPlayer(static_cast<ReplayPlayer*>(first));
    }
    state = StateEmpty;
}

void ReplayLoadedFile::CopyFromRecording(const ReplayRecording& source)
{
    if (state != StateEmpty)
        Hx::ShowErrorBox(__FILE__, __LINE__, "A replay is filled in state %d, not empty", state);
    data.actions = source.actions;
    data.tickEnds = source.tickEnds;
    data.creationNameIndices = source.creationNameIndices;
    data.objectStates = source.objectStates;
    data.names.clear();
    for (const std::string& name : source.names)
        data.names.push_back(name + "S");
    state = StateReady;
}

bool ReplayLoadedFile::ReadFromFile(const std::vector<uint8_t>& bytes, std::string& reason)
{
    if (state != StateEmpty)
        Hx::ShowErrorBox(__FILE__, __LINE__, "A replay is filled in state %d, not empty", state);
    if (!Playable(bytes, data, reason))
    {
        // Playable may have filled the data before refusing one of its names, so it is emptied
        // again.
        data.Clear();
        state = StateEmpty;
        return false;
    }
    state = StateReady;
    return true;
}

// Works on the recording passed in, which hides the member of the same name. The names are checked
// right after reading, so a file with one unsuitable blueprint is refused whole, with the reason,
// before any object is made.
bool ReplayLoadedFile::Playable(const std::vector<uint8_t>& bytes, ReplayRecording& data, std::string& reason)
{
    if (!GhostFile::Read(bytes.data(), bytes.size(), data, reason))
        return false;
    for (const std::string& name : data.names)
        if (!Replayable(name))
        {
            reason = "it names \"" + name + "\", which is no replayable blueprint";
            return false;
        }
    return true;
}

// Checked on the blueprint itself: making the object to look would build whatever the name
// says (the player's car, say) for nothing.
bool ReplayLoadedFile::Replayable(const std::string& name)
{
    const Hx::HexialValue* blueprint = G::Factory ? G::Factory->GetBlueprint(name.c_str()) : nullptr;
    const Hx::HexialValue* components = blueprint ? blueprint->findChildByTypeName("Components") : nullptr;
    // One ReplayPlayer among the blueprint's components is enough. A missing factory, blueprint or
    // component list leaves nothing to walk and gives false.
    for (const Hx::HexialValue* entry = components ? components->getFirstChild() : nullptr; entry;
         entry = entry->getNext())
        if (G::Factory->GetComponentId(entry->getTypeName()) == ReplayPlayer::ComponentId)
            return true;
    return false;
}

void ReplayLoadedFile::Restart()
{
    // Counters, slots and indices go back together; one left behind would pair later actions with
    // the wrong names, states or objects.
    tickIndex = 1;
    actionIndex = 0;
    creationCounter = 0;
    stateCounter = 0;
    slotTable.clear();
    freeSlots.clear();
    while (Hx::Component* first = players.First())
    {
        if (Hx::GameObject* object = first->GetOwner())
        {
            object->UnnameObject();
            object->Destroy();
        }
        // The component is still used after its owner's Destroy, so this order relies on Destroy
        // not freeing it at once.
        first->Sleep();
        UnlinkPlayer(static_cast<ReplayPlayer*>(first));
    }
    state = StateReady;
}

void ReplayLoadedFile::Play()
{
    if (state != StateReady)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "A replay in state %d is asked to play", state);
        return;
    }
    state = StatePlaying;
}

// The tick index starts at 1, so the first step plays the first two recorded ticks: the
// objects appear with two states and glide from the first frame on.
void ReplayLoadedFile::Step()
{
    if (state != StatePlaying)
        return;
    // Running out of either list ends the replay, one step after the last tick was played.
    if (tickIndex >= data.tickEnds.size() || actionIndex >= data.actions.size())
    {
        state = StateFinished;
        return;
    }
    // A tick end is the index after the tick's last action. With ends 3, 5 and 7 the first step
    // runs actions 0 to 4 and the second 5 and 6; the third finishes. A tick without actions only
    // advances the tick index.
    const uint32_t end = data.tickEnds[tickIndex];
    while (actionIndex < end)
    {
        if (actionIndex >= data.actions.size())
        {
            Hx::ShowErrorBox(__FILE__, __LINE__, "A tick ends beyond the replay's actions");
            state = StateFinished;
            return;
        }
        const ReplayAction action = data.actions[actionIndex];
        switch (action.type)
        {
        case ReplayAction::Create:
            CreateObjectAction(action.slot);
            break;
        case ReplayAction::Destroy:
            DestroyObjectAction(action.slot);
            break;
        case ReplayAction::Update:
            UpdateObjectAction(action.slot);
            break;
        case ReplayAction::AnimationForward:
        case ReplayAction::AnimationBackward:
            AnimationAction(action.slot, action.type == ReplayAction::AnimationForward);
            break;
        default:
            // An unknown type is reported and passed over; the tick goes on with the next action.
            Hx::ShowErrorBox(__FILE__, __LINE__, "Invalid Action Type");
            break;
        }
        ++actionIndex;
    }
    ++tickIndex;
}

// Null for a slot beyond the table as well as for an object that is gone, so the other actions
// need only one test.
Hx::GameObject* ReplayLoadedFile::GetSlotObject(uint16_t slot) const
{
    return slot < slotTable.size() ? slotTable[slot].getNonConst() : nullptr;
}

void ReplayLoadedFile::CreateObjectAction(uint16_t slot)
{
    Hx::GameObject* object = nullptr;
    if (creationCounter >= data.creationNameIndices.size() ||
        data.creationNameIndices[creationCounter] >= data.names.size())
        Hx::ShowErrorBox(__FILE__, __LINE__, "A create action without its creation name");
    else
    {
        const std::string& name = data.names[data.creationNameIndices[creationCounter]];
        object = G::Factory ? G::Factory->CreateObject(name.c_str()) : nullptr;
        auto* player =
            object ? static_cast<ReplayPlayer*>(object->GetComponent(ReplayPlayer::ComponentId)) : nullptr;
        if (!player)
        {
            // An object that cannot be replayed must not enter the world: it might carry a
            // body or colliders.
            Hx::ShowErrorBox(__FILE__, __LINE__, "No replayable blueprint \"%s\"", name.c_str());
            if (object)
                object->Destroy();
            object = nullptr;
        }
        else
        {
            // Identity and colour are set before Initialize: PlayerName keeps the mesh colour it
            // finds while initialising. The name tag comes after, as it needs the label that the
            // tag creates when activated.
            player->replayIndex = static_cast<uint16_t>(replayIndex);
            player->kind = static_cast<uint8_t>(kind);
            if (kind == ReplayGhost)
                if (auto* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)))
                    mesh->SetColor1(color);
            object->Initialize(0);
            ShowNameTag(*object);
        }
    }
    // Counted even when the creation failed, so the next create action still finds its own name.
    ++creationCounter;

    const Hx::GameObjectHandle handle = object ? object->GetHandle() : Hx::GameObjectHandle();
    // Slots are given out as the recording numbers them: the last one freed is reused first. After
    // slots 1 and 3 are destroyed in that order, the next create must name slot 3. With none free,
    // the slot must equal the table's size. A failed creation still takes its slot, with an empty
    // handle.
    if (!freeSlots.empty())
    {
        const uint16_t reused = freeSlots.back();
        freeSlots.pop_back();
        if (reused != slot || slot >= slotTable.size())
        {
            Hx::ShowErrorBox(__FILE__, __LINE__, "Object ID Mismatch");
            return;
        }
        slotTable[slot] = handle;
    }
    else
    {
        if (slot != slotTable.size())
            Hx::ShowErrorBox(__FILE__, __LINE__, "Object ID Mismatch");
        slotTable.push_back(handle);
    }
}

void ReplayLoadedFile::ShowNameTag(Hx::GameObject& object) const
{
    const auto* tag = static_cast<PlayerName*>(object.GetComponent(PlayerName::ComponentId));
    Hx::GameObject* label = tag ? tag->GetLabelObject() : nullptr;
    auto* text = label ? static_cast<Text*>(label->GetComponent(Text::ComponentId)) : nullptr;
    if (!text)
        return;
    // The label is a little lighter than the ghost: a channel of 0.5 becomes 0.7, and alpha is
    // kept.
    text->color = Hx::Vec4(color.x + 0.2f, color.y + 0.2f, color.z + 0.2f, color.w);
    text->text = displayName;
    text->Layout();
}

void ReplayLoadedFile::DestroyObjectAction(uint16_t slot)
{
    if (Hx::GameObject* object = GetSlotObject(slot))
    {
        object->DestroyChildren();
        object->Destroy();
    }
    // Freed even if the object is already gone, because the recorded slot numbers count on its
    // reuse.
    freeSlots.push_back(slot);
}

void ReplayLoadedFile::UpdateObjectAction(uint16_t slot)
{
    if (stateCounter >= data.objectStates.size())
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "An update action without its object state");
        return;
    }
    // The state is taken before the object is looked up. If the object is missing, its state is
    // still used up and later updates keep their own.
    const ReplayObjectState& recorded = data.objectStates[stateCounter++];
    Hx::GameObject* object = GetSlotObject(slot);
    if (!object)
        return;
    if (auto* player = static_cast<ReplayPlayer*>(object->GetComponent(ReplayPlayer::ComponentId)))
        player->TakeState(recorded);
    else
        Hx::ShowErrorBox(__FILE__, __LINE__, "missing vital component");
}

// Sets only the direction; an object that is gone or has no AnimBasic is passed over.
void ReplayLoadedFile::AnimationAction(uint16_t slot, bool forward)
{
    Hx::GameObject* object = GetSlotObject(slot);
    if (auto* animation =
            object ? static_cast<AnimBasic*>(object->GetComponent(AnimBasic::ComponentId)) : nullptr)
        animation->forward = forward;
}

void ReplayLoadedFile::InterpolatePlayers(float t)
{
    for (Hx::Component* player : players)
        static_cast<ReplayPlayer*>(player)->Interpolate(t);
}

void ReplayLoadedFile::LinkPlayer(ReplayPlayer* player)
{
    // A player belongs to one replay at a time, so it leaves its old list first. Linking it again
    // to the same replay moves it to the end and makes no duplicate.
    if (player->GetLinkedReplay())
        player->GetLinkedReplay()->UnlinkPlayer(player);
    players.PushBack(player);
    player->SetLinkedReplay(this);
}

void ReplayLoadedFile::UnlinkPlayer(ReplayPlayer* player)
{
    // A player linked elsewhere, or not at all, is left alone, so unlinking twice does no harm.
    if (player->GetLinkedReplay() != this)
        return;
    players.Remove(player);
    player->SetLinkedReplay(nullptr);
}

} // namespace Vo
