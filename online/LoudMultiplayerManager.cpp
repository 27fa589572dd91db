/*
 * Finds other copies of the game on the local network, exchanges car states with them over UDP,
 * and runs the proximity coolers. The slow socket carries periodic discovery messages; a sender on
 * the same level becomes an interested client, and only such clients are sent states or have
 * theirs read on the rapid socket. Each received record goes to the NetDummyComponent that accepts
 * it, or creates a new remote car. VReadConfig has to run before VInitialize, which binds the
 * configured ports, and VUpdate then drives everything once a frame. One buffer serves sending and
 * receiving on both sockets, so its contents last only until the next call.
 */
#include "online/LoudMultiplayerManager.h"

#include "frontend/VehicleList.h"
#include "gamecore/GameEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/IPlayerFeedback.h"
#include "graphics/components/Light.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "online/NetDummyComponent.h"
#include "online/ProximityCarCooler.h"
#include "online/WinsockManager.h"
#include "vehicle/CarLogic.h"
#include "vehicle/RespawnPoint.h"
#include "vehicle/TargetIndicator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <random>
#include <tuple>

namespace Vo
{

LoudMultiplayerManager* LoudMultiplayerManager::instance = nullptr;
// The coolers and their one indicator are static, so they belong to no single manager and outlast
// any of them. The pointers are not owned.
std::vector<ProximityCarCooler*> LoudMultiplayerManager::coolers;
Hx::GameObjectHandle LoudMultiplayerManager::indicator;

namespace
{

// Looks the object up by handle each time, since the indicator may have been destroyed in the
// meantime; the result is then null.
TargetIndicator* Indicator(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(handle) : nullptr;
    return object ? static_cast<TargetIndicator*>(object->GetComponent(TargetIndicator::ComponentId))
                  : nullptr;
}

// Gives 0 without a core, which makes the discovery timer stand still.
float SmoothedFrameTime()
{
    const Hx::Core* core = Hx::Core::GetInstance();
    return core ? static_cast<float>(core->GetSmoothedFrameTime()) : 0.0f;
}

const LevelData* CurrentLevel()
{
    const AllLevelData* levels = AllLevelData::GetInstance();
    return levels ? levels->GetCurrentLevelData() : nullptr;
}

Hx::Level* RunningLevel()
{
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    return states ? states->GetCurrentLevel() : nullptr;
}

bool IsFinite(const LoudMultiplayer::Vec3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool IsInWorld(const LoudMultiplayer::Vec3& v)
{
    const float limit = LoudMultiplayerManager::WorldLimit;
    // A NaN fails each comparison and an infinity exceeds the limit, so both are refused here
    // without a separate IsFinite test.
    return std::fabs(v.x()) <= limit && std::fabs(v.y()) <= limit && std::fabs(v.z()) <= limit;
}

// Addresses are compared as text throughout, so a configured extra address matches only when it is
// spelled exactly as this function writes it.
std::string AddressText(uint32_t address)
{
    return WinsockManager::MakeAddress(address).text;
}

} // namespace

// Only the address and the ports form the key. The second address and the time since last heard
// stay out of it, so the time can change while the record sits in a set, and a second extra entry
// for the same address is not added.
bool LoudMultiplayerManager::ClientRecord::operator<(const ClientRecord& other) const
{
    return std::tie(address, portA, portB) < std::tie(other.address, other.portA, other.portB);
}

LoudMultiplayerManager::LoudMultiplayerManager()
{
    instance = this;
}

LoudMultiplayerManager::~LoudMultiplayerManager()
{
    // A newer manager may have taken the pointer over, and it must then keep it.
    if (instance == this)
        instance = nullptr;
}

void LoudMultiplayerManager::VReadConfig(Hx::ConfigFile& config)
{
    config.SetSection("LoudMultiplayer");
    disabled = !config.ReadBool("Enabled", true);
    discoveryPort = static_cast<uint16_t>(config.ReadInt("DiscoveryPort", DefaultDiscoveryPort));
    rapidUpdatePort = static_cast<uint16_t>(config.ReadInt("RapidUpdatePort", DefaultRapidUpdatePort));
    heatsAndCools = config.ReadBool("HeatsAndCools", true);
    bindAddress = config.ReadString("BindAddress", "");
    // Comes after the ports, which are copied into each extra record.
    LoadExtraAddresses(config.ReadString("ExtraAddresses", ""));
}

void LoudMultiplayerManager::VInitialize()
{
    // The listeners are added even when multiplayer is disabled, so the race state is tracked
    // either way. `this` is the key by which VShutdown removes them.
    if (GameEventDispatcher* events = GameEventDispatcher::GetInstance())
    {
        events->AddListener(GameEvent::RaceStart, this, [this](GameEvent*) { OnRaceStart(); });
        events->AddListener(GameEvent::RaceFinish, this, [this](GameEvent*) { OnRaceFinish(); });
    }
    if (disabled)
        return;
    // A socket left with the system's default buffer still plays: only a burst loses more.
    if (slowSocket.Socket())
    {
        slowSocket.SetReceiveBuffer(ReceiveBufferBytes);
        slowSocket.Bind(discoveryPort, bindAddress);
    }
    // The sockets are set up independently: if one cannot be created, the other is still bound.
    if (rapidSocket.Socket())
    {
        rapidSocket.SetReceiveBuffer(ReceiveBufferBytes);
        rapidSocket.Bind(rapidUpdatePort, bindAddress);
    }
    discoveryTimer = 0.0f;
    // Copies started in the same second must still tell themselves apart.
    std::random_device source;
    // Gives an id from 0 to 32767. A copy recognises its own messages by it, so two copies that
    // draw the same id, a chance of 1 in 32768, would ignore each other.
    clientId = static_cast<int32_t>(source() % 32768u);
}

// The listeners hold `this`, so they must be removed before the manager goes away.
void LoudMultiplayerManager::VShutdown()
{
    if (GameEventDispatcher* events = GameEventDispatcher::GetInstance())
        events->RemoveListeners(this);
    slowSocket.Close();
    rapidSocket.Close();
}

// Reads "send,return" pairs separated by semicolons. In "A,B;C,D" the first pass takes A and B,
// start moves to 4, and the second takes C and D and stops, as no semicolon is left. An entry
// without a comma ends the list too: in "A;C,D" the semicolon comes before the comma and nothing
// is added. Spaces are kept as part of the address.
void LoudMultiplayerManager::LoadExtraAddresses(const std::string& text)
{
    size_t start = 0;
    size_t comma = text.find(',', start);
    size_t semi = text.find(';');
    while (comma != std::string::npos && comma > start && (semi == std::string::npos || semi > comma))
    {
        ClientRecord record;
        record.address = text.substr(start, comma - start);
        record.secondAddress =
            text.substr(comma + 1, semi == std::string::npos ? std::string::npos : semi - comma - 1);
        record.portA = discoveryPort;
        record.portB = rapidUpdatePort;
        extraAddresses.insert(record);
        Debug::Log(__FILE__, __LINE__, "Vo::LoudMultiplayerManager::LoadExtraAddresses",
                   "Added extra client: send to [%s], return to [%s].", record.address.c_str(),
                   record.secondAddress.c_str());
        if (semi == std::string::npos)
            break;
        start = semi + 1;
        comma = text.find(',', start);
        // From the entry's start, so that an empty entry ends the list.
        semi = text.find(';', start);
    }
}

// The manager does not own the dummy, which must be unregistered before it is deleted.
void LoudMultiplayerManager::RegisterNetDummy(NetDummyComponent* dummy)
{
    dummies.push_back(dummy);
}

// A dummy that is not in the list is ignored.
void LoudMultiplayerManager::UnregisterNetDummy(NetDummyComponent* dummy)
{
    const auto found = std::find(dummies.begin(), dummies.end(), dummy);
    if (found != dummies.end())
        dummies.erase(found);
}

// Copies the state into the message that the next SendRapidUpdates sends. States offered outside a
// race are dropped.
void LoudMultiplayerManager::QueueObjectData(const LoudMultiplayer::ObjectData& state)
{
    if (raceRunning && !disabled)
        *outgoingRapid.add_objectdata() = state;
}

void LoudMultiplayerManager::OnRaceStart()
{
    raceRunning = true;
    // Remembered so that VUpdate can notice when the level changes under a running race.
    raceLevel = RunningLevel();
}

void LoudMultiplayerManager::OnRaceFinish()
{
    raceRunning = false;
    raceLevel = nullptr;
}

// States queued since the last update go out first. Both sockets are read before clients are aged,
// so a discovery message that has just arrived resets its sender's time before the timeout is
// checked.
void LoudMultiplayerManager::VUpdate(float dt)
{
    const WinsockManager* winsock = WinsockManager::GetInstance();
    if (!disabled && !(winsock && winsock->IsDisabled()))
    {
        // A level can be left without a RaceFinish event. The race is then ended here, or states
        // would go on being queued in the next level.
        if (raceRunning && RunningLevel() != raceLevel)
            OnRaceFinish();
        SendRapidUpdates();
        ReceiveSlowMessage();
        ReceiveRapidMessage();
        RemoveUnheardFromInterestedClients(dt);
        // A dummy may destroy its object, which unregisters it at the end of the frame.
        for (NetDummyComponent* dummy : std::vector<NetDummyComponent*>(dummies))
            dummy->Update(dt);
        // Counts smoothed frame time rather than dt. The timer restarts from 0 without carrying
        // the excess over, so the real interval can be up to a frame longer.
        discoveryTimer += SmoothedFrameTime();
        if (discoveryTimer > DiscoveryInterval)
        {
            FillDiscovery();
            discoveryTimer = 0.0f;
            SendDiscovery();
        }
    }
    // The coolers are gameplay, not networking: they work with LAN play off.
    if (!coolers.empty())
        UpdateCoolers(dt);
}

// Without a current level nothing is filled in. SendDiscovery still adds an address, but receivers
// drop a discovery that names no level.
void LoudMultiplayerManager::FillDiscovery()
{
    const LevelData* level = CurrentLevel();
    if (!level)
        return;
    LoudMultiplayer::Discovery* discovery = outgoingSlow.mutable_discovery();
    discovery->set_level(level->name);
    // Ports travel in network byte order and HandleSlowMessage turns them back. On a little-endian
    // machine port 258 (0x0102) is stored as 513 (0x0201).
    discovery->set_slowport(htons(discoveryPort));
    discovery->set_fastport(htons(rapidUpdatePort));
}

void LoudMultiplayerManager::SendDiscovery()
{
    outgoingSlow.set_version(0);
    outgoingSlow.set_clientid(clientId);
    // A copy bound to one address (two copies on one machine) is heard only there, so it tells
    // only its extra addresses.
    const WinsockManager* winsock = WinsockManager::GetInstance();
    if (winsock && bindAddress.empty())
        for (const WinsockManager::NetworkInterface& network : winsock->GetInterfaces())
        {
            // The address is rewritten for each network, because the receiver compares it with the
            // datagram's source and a machine has a different one on each interface.
            outgoingSlow.mutable_discovery()->set_ip(network.address.text);
            if (outgoingSlow.SerializeToArray(buffer, sizeof buffer))
                slowSocket.SendBroadcast(buffer, outgoingSlow.GetCachedSize(),
                                         network.targetedBroadcast.value, discoveryPort);
        }
    for (const ClientRecord& extra : extraAddresses)
    {
        // For an extra client the configured return address takes the place of the interface's: it
        // has to be the source address the other side sees.
        outgoingSlow.mutable_discovery()->set_ip(extra.secondAddress);
        // GetCachedSize is valid only straight after a successful serialization, so the two stay
        // together. A message too large for the buffer is not sent.
        if (outgoingSlow.SerializeToArray(buffer, sizeof buffer))
            slowSocket.Send(buffer, outgoingSlow.GetCachedSize(), extra.address, discoveryPort);
    }
    // Leaves no old level name behind for a later round in which there is no level.
    outgoingSlow.Clear();
}

// What a flood sends beyond the bound waits in the system's socket buffer, which drops what it
// cannot hold. A dropped datagram counts towards the bound but never ends the reading: one empty
// datagram in every other would otherwise hold the socket to a datagram or two a frame.
void LoudMultiplayerManager::ReceiveSlowMessage()
{
    LoudMultiplayer::SlowMessage message;
    for (int count = 0; count < MaxDatagramsPerFrame; ++count)
    {
        // Reset on every pass, because ReceiveFrom takes the buffer's capacity in `size` and puts
        // the datagram's length there.
        size_t size = sizeof buffer;
        uint32_t source = 0;
        uint16_t sourcePort = 0;
        const UdpSocket::Received got = slowSocket.ReceiveFrom(buffer, size, source, sourcePort);
        if (got == UdpSocket::Received::Nothing)
            return;
        if (got == UdpSocket::Received::Datagram && ParseDatagram(message, buffer, size))
            HandleSlowMessage(message, source);
        message.Clear();
    }
}

// The network and broadcast addresses are refused first, as the local network test could otherwise
// let them through. Without a WinsockManager only the configured extra addresses are accepted.
bool LoudMultiplayerManager::IsAcceptedSource(uint32_t source) const
{
    const WinsockManager* winsock = WinsockManager::GetInstance();
    // Such a source is forged, and car states sent back to it would go to every host there.
    if (winsock && winsock->IsNetworkOrBroadcast(source))
        return false;
    if (winsock && winsock->IsOnLocalNetwork(source))
        return true;
    const std::string sourceText = AddressText(source);
    return std::any_of(extraAddresses.begin(), extraAddresses.end(),
                       [&](const ClientRecord& extra) { return extra.address == sourceText; });
}

// Compares the address alone, so the sending port of a rapid datagram does not matter.
bool LoudMultiplayerManager::IsInterestedClient(uint32_t source) const
{
    const std::string sourceText = AddressText(source);
    return std::any_of(interestedClients.begin(), interestedClients.end(),
                       [&](const ClientRecord& client) { return client.address == sourceText; });
}

// A UDP source can be forged: one from outside the local networks would make this copy send car
// states across the internet to whoever it names.
void LoudMultiplayerManager::HandleSlowMessage(const LoudMultiplayer::SlowMessage& message, uint32_t source)
{
    if (!IsAcceptedSource(source))
        return;
    // A broadcast also comes back to its sender, and the client id filters out this copy's own.
    if (!message.has_discovery() || !message.has_clientid() || message.clientid() == clientId)
        return;
    // The client list is looked at before this message can add to it, so the first discovery of
    // the first client does not count, but its next one during a race does.
    if (raceRunning && !interestedClients.empty())
        if (IPlayerFeedback* feedback = IPlayerFeedback::GetInstance())
            feedback->AwardAchievement(LanPartyAchievement);
    const LoudMultiplayer::Discovery& discovery = message.discovery();
    if (!discovery.has_level() || !discovery.has_ip() || !discovery.has_slowport() ||
        !discovery.has_fastport())
        return;
    // The body only confirms what the datagram itself says: replies go to its source, at the
    // ports every copy on the network shares.
    const std::string sourceText = AddressText(source);
    // The cast to 16 bits drops the higher bits, so 0x10201 would pass for 0x0201. The range
    // checks at the end refuse such values.
    if (discovery.ip() != sourceText || ntohs(static_cast<uint16_t>(discovery.slowport())) != discoveryPort ||
        ntohs(static_cast<uint16_t>(discovery.fastport())) != rapidUpdatePort ||
        discovery.slowport() > 0xFFFF || discovery.fastport() > 0xFFFF)
        return;
    const LevelData* level = CurrentLevel();
    // Both copies must be on the same level. A sender that passes is added, or has its time reset
    // if already known.
    if (level && level->name == discovery.level())
    {
        ClientRecord record;
        record.address = sourceText;
        record.portA = discoveryPort;
        record.portB = rapidUpdatePort;
        auto found = interestedClients.find(record);
        if (found == interestedClients.end())
        {
            // A full list turns away newcomers only; a known client was found above and is still
            // refreshed.
            if (interestedClients.size() >= MaxInterestedClients)
                return;
            found = interestedClients.insert(record).first;
        }
        found->secondsSinceHeard = 0.0f;
        return;
    }
    // The sender has moved to another level, or this copy has none. It is dropped at once instead
    // of being sent states until it times out.
    const auto sender =
        std::find_if(interestedClients.begin(), interestedClients.end(),
                     [&](const ClientRecord& client) { return client.address == sourceText; });
    if (sender != interestedClients.end())
        interestedClients.erase(sender);
}

// Without the library's log line for each broken datagram: a peer could fill the log.
bool LoudMultiplayerManager::ParseDatagram(google::protobuf::MessageLite& message, const uint8_t* bytes,
                                           size_t size)
{
    // The partial parse skips the check for missing required fields, which would log, and
    // IsInitialized makes the same check silently.
    return message.ParsePartialFromArray(bytes, static_cast<int>(size)) && message.IsInitialized();
}

// Only the interested clients' datagrams are parsed: a stranger's flood costs a read each.
void LoudMultiplayerManager::ReceiveRapidMessage()
{
    for (int count = 0; count < MaxDatagramsPerFrame; ++count)
    {
        size_t size = sizeof buffer;
        uint32_t source = 0;
        uint16_t sourcePort = 0;
        const UdpSocket::Received got = rapidSocket.ReceiveFrom(buffer, size, source, sourcePort);
        if (got == UdpSocket::Received::Nothing)
            return;
        if (got == UdpSocket::Received::Datagram && IsInterestedClient(source) &&
            ParseDatagram(incomingRapid, buffer, size))
            HandleRapidMessage(incomingRapid, source, sourcePort);
        // The message is a member reused for each datagram, and protobuf's Clear can keep its
        // storage for the next one.
        incomingRapid.Clear();
    }
}

void LoudMultiplayerManager::HandleRapidMessage(const LoudMultiplayer::RapidMessage& message, uint32_t source,
                                                uint16_t sourcePort)
{
    if (message.clientid() == clientId)
        return;
    // Address, port and client id together identify the sender, so two copies on one machine are
    // told apart.
    const NetDummyComponent::Sender sender{source, sourcePort, message.clientid()};
    for (const LoudMultiplayer::ObjectData& record : message.objectdata())
        ProcessObjectData(record, sender);
}

// Offers the record to each dummy in turn, and the first to accept it ends the search. Only a
// record that none accepts may create a car. An unusable record is dropped alone; the others in
// its datagram are still processed.
void LoudMultiplayerManager::ProcessObjectData(const LoudMultiplayer::ObjectData& record,
                                               const NetDummyComponent::Sender& sender)
{
    if (!IsUsableRecord(record))
        return;
    for (NetDummyComponent* dummy : dummies)
        if (dummy->ApplyObjectData(record, sender))
            return;
    CreateRemoteCar(record, sender);
}

// Absent fields pass, since a record need not carry them all; what is present must be usable. The
// initials limit counts bytes, and missing initials count as empty.
bool LoudMultiplayerManager::IsUsableRecord(const LoudMultiplayer::ObjectData& record)
{
    if (record.has_position() && !IsInWorld(record.position()))
        return false;
    if (record.has_forwardvec() && !IsFinite(record.forwardvec()))
        return false;
    if (record.has_rightvec() && !IsFinite(record.rightvec()))
        return false;
    // Zero or parallel axes span no rotation: the car would take whatever the conversion made of them.
    if (record.has_forwardvec() && record.has_rightvec() &&
        !RespawnPoint::RotationLike(NetDummyComponent::Orientation(record)))
        return false;
    if (record.has_scale() && !IsFinite(record.scale()))
        return false;
    return record.playerinitials().size() <= MaxInitialsLength;
}

// The blueprint name comes from the network, so only the exact name of a listed vehicle's file
// plus DummySuffix is accepted. Otherwise a peer could have any object created here.
bool LoudMultiplayerManager::IsDummyBlueprint(const std::string& blueprint)
{
    const VehicleList* vehicles = VehicleList::GetInstance();
    if (!vehicles)
        return false;
    // A vehicle without a file is skipped, or the bare suffix would count as a valid name.
    for (const VehicleInfo& vehicle : vehicles->vehicles)
        if (!vehicle.object_file.empty() && blueprint == vehicle.object_file + DummySuffix)
            return true;
    return false;
}

// The client id is the sender's to choose: the cap per sender counts by address.
NetDummyComponent* LoudMultiplayerManager::CreateRemoteCar(const LoudMultiplayer::ObjectData& record,
                                                           const NetDummyComponent::Sender& sender)
{
    if (!record.has_blueprint() || !record.has_objectid() || !G::Factory ||
        !IsDummyBlueprint(record.blueprint()))
        return nullptr;
    const auto fromSender = std::count_if(dummies.begin(), dummies.end(),
                                          [&](const NetDummyComponent* dummy)
                                          { return dummy->sender.address == sender.address; });
    // Both limits are checked before anything is created, so a refused record leaves no object
    // behind.
    if (dummies.size() >= MaxRemoteCars || static_cast<size_t>(fromSender) >= MaxRemoteCarsPerClient)
        return nullptr;
    Hx::GameObject* object = G::Factory->CreateObject(record.blueprint().c_str());
    if (!object)
        return nullptr;
    auto* dummy = static_cast<NetDummyComponent*>(object->GetComponent(NetDummyComponent::ComponentId));
    // A blueprint without the component gets one added. If that fails too, the new object is
    // destroyed, as nothing would ever update or remove it.
    if (!dummy)
        dummy = static_cast<NetDummyComponent*>(object->AddComponent(NetDummyComponent::ComponentId));
    if (!dummy)
    {
        object->Destroy();
        return nullptr;
    }
    // Has to come before Initialize, so that the removed components never start.
    StripRemoteCarComponents(object);
    // Placed before it starts, so that the car does not glide in from the world's origin.
    if (record.has_position())
        object->GetTransform().SetPos(
            Hx::Vec3(record.position().x(), record.position().y(), record.position().z()));
    // One axis alone gives no orientation, so the blueprint's own is kept unless both are present.
    if (record.has_forwardvec() && record.has_rightvec())
        object->GetTransform().SetOrient(NetDummyComponent::Orientation(record));
    object->Initialize(0);
    dummy->objectId = record.objectid();
    dummy->sender = sender;
    // A car first seen mid-race starts from its first record's number, however far that is.
    dummy->lastSequence = static_cast<int32_t>(record.seqnum());
    dummy->ApplyObjectData(record, sender);
    Debug::Verbose("[lan] remote car %u of client %d at %s from %s", dummy->objectId, sender.clientId,
                   AddressText(sender.address).c_str(), record.blueprint().c_str());
    return dummy;
}

// A remote car has no physics, sends nothing, records nothing and does not die by timer.
void LoudMultiplayerManager::StripRemoteCarComponents(Hx::GameObject* object)
{
    static constexpr int Stripped[] = {Hx::CID_Body,
                                       Hx::CID_BodyKinematic,
                                       Hx::CID_BodyRigid,
                                       Hx::CID_ColliderAlignedBox,
                                       Hx::CID_ColliderCone,
                                       Hx::CID_ColliderConvexMesh,
                                       Hx::CID_ColliderCylinder,
                                       Hx::CID_ColliderEllipsoid,
                                       Hx::CID_ColliderGroundPlane,
                                       Hx::CID_ColliderOrientedBox,
                                       Hx::CID_ColliderPill,
                                       Hx::CID_ColliderSphere,
                                       Hx::CID_ColliderTriMesh,
                                       Hx::CID_NetControllerComponent,
                                       Hx::CID_ReplayRecorder,
                                       Hx::CID_ReplayPlayer,
                                       Hx::CID_TimedDeathLogic};
    // Blueprints differ in which of these they have, so a missing one is normal.
    for (int id : Stripped)
        if (Hx::Component* component = object->GetComponent(id))
            object->RemoveComponent(component);
}

// Ages every client, then removes at most one per call. If several time out together, the others
// go in the following updates.
void LoudMultiplayerManager::RemoveUnheardFromInterestedClients(float dt)
{
    for (const ClientRecord& client : interestedClients)
        client.secondsSinceHeard += dt;
    const auto unheard =
        std::find_if(interestedClients.begin(), interestedClients.end(),
                     [](const ClientRecord& client) { return client.secondsSinceHeard > ClientTimeout; });
    if (unheard == interestedClients.end())
        return;
    Debug::Log(__FILE__, __LINE__, "Vo::LoudMultiplayerManager::RemoveUnheardFromInterestedClients",
               "Interested client timed out (was IP [%s]).", unheard->address.c_str());
    // The log line above reads from this record, so it can be erased only now.
    interestedClients.erase(unheard);
}

// Serializes once and sends the same bytes to each client heard from within StatesWindow. A client
// that has gone quiet for longer gets no states but stays listed until ClientTimeout or a change
// of level removes it.
void LoudMultiplayerManager::SendRapidUpdates()
{
    if (outgoingRapid.objectdata_size() == 0)
        return;
    outgoingRapid.set_clientid(clientId);
    if (outgoingRapid.SerializeToArray(buffer, sizeof buffer))
        for (const ClientRecord& client : interestedClients)
            if (client.secondsSinceHeard <= StatesWindow)
                rapidSocket.Send(buffer, outgoingRapid.GetCachedSize(), client.address, client.portB);
    // Cleared even when nobody was sent the states: they are out of date by the next update and
    // would otherwise pile up.
    outgoingRapid.Clear();
}

// Adding a cooler twice has no effect. All coolers share one indicator, and its handle is looked
// up again here, so a later cooler creates a new one if the old object is gone.
void LoudMultiplayerManager::AddCooler(ProximityCarCooler* cooler)
{
    if (std::find(coolers.begin(), coolers.end(), cooler) == coolers.end())
        coolers.push_back(cooler);
    if (!G::Factory || G::Factory->GetGameObject(indicator))
        return;
    Hx::GameObject* object = G::Factory->CreateObject("TargetIndicator");
    if (!object)
        return;
    // Removed before Initialize, so the light never starts.
    if (Hx::Component* light = object->GetComponent(Light::ComponentId))
        object->RemoveComponent(light);
    object->Initialize(0);
    indicator = object->GetHandle();
    const VehicleList* vehicles = VehicleList::GetInstance();
    const VehicleInfo* vehicle = vehicles ? vehicles->GetCurrentVehicle() : nullptr;
    TargetIndicator* pointer = Indicator(indicator);
    // This vehicle gets its own offset; for the others the indicator's default stays.
    if (pointer && vehicle && vehicle->name == "Zuviraz")
        pointer->distanceOffHost = 3.2f;
}

// A cooler that is not listed is ignored. The indicator lives as long as some cooler remains, and
// its handle is cleared with the last one.
void LoudMultiplayerManager::RemoveCooler(ProximityCarCooler* cooler)
{
    coolers.erase(std::remove(coolers.begin(), coolers.end(), cooler), coolers.end());
    if (!coolers.empty())
        return;
    if (Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(indicator) : nullptr)
        object->Destroy();
    indicator = Hx::GameObjectHandle();
}

// Only the cooler nearest to the car acts, so overlapping ones do not add up. It becomes the
// indicator's target and then cools or heats the car.
void LoudMultiplayerManager::UpdateCoolers(float dt)
{
    Hx::GameObject* carObject = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!carObject)
        return;
    const Hx::Vec3 carPosition = carObject->GetTransform().GetPos();
    ProximityCarCooler* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (ProximityCarCooler* cooler : coolers)
    {
        if (!cooler->GetOwner())
            continue;
        // A squared distance, which orders the coolers the same way without a root: 30 and 50
        // units away compare as 900 and 2500. At equal distances the one earlier in the list
        // stays. The factor functions below are given the squared value too.
        const float d2 = (cooler->GetOwner()->GetTransform().GetPos() - carPosition).LengthSq();
        if (!nearest || d2 < nearestDistance)
        {
            nearest = cooler;
            nearestDistance = d2;
        }
    }
    // Without a live indicator the heating and cooling stop as well, not just the display.
    if (!nearest || !G::Factory->GetGameObject(indicator))
        return;
    if (TargetIndicator* pointer = Indicator(indicator))
    {
        pointer->host = carObject->GetHandle();
        pointer->target = nearest->GetOwner()->GetHandle();
        pointer->greenDistance = nearest->maxCoolingDistance;
        pointer->yellowDistance = nearest->noEffectDistance;
        pointer->redDistance = nearest->maxHeatingDistance;
    }
    auto* car = static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId));
    // Checked after the indicator is set, so it still points at the cooler when the heat effects
    // are switched off.
    if (!heatsAndCools || !car)
        return;
    // Scales the effect to the length of this step. A cooling factor above zero takes precedence,
    // and heat is added only when there is none.
    const float rate = car->HeatRateForStep(dt);
    const float cool = nearest->GetCoolFactor(nearestDistance);
    const float heat = nearest->GetHeatFactor(nearestDistance);
    if (cool > 0.0f)
        car->Cool(cool * rate);
    else if (heat > 0.0f)
    {
        // The car overheats from 98 percent of its limit: with a maximum of 100, reaching 98 is
        // enough.
        car->SetHeat(car->GetHeat() + heat * rate);
        // A car that does not boost cools by itself and would hang just under the limit.
        if (car->GetHeat() >= 0.98f * car->GetHeatMax())
            car->Overheat();
    }
}

} // namespace Vo
