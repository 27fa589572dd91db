#include "tests/online/LanWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{

using Vo::LoudMultiplayer::ObjectData;
using Vo::LoudMultiplayer::RapidMessage;
using Vo::LoudMultiplayer::SlowMessage;

using LanManager = LanWorld;

bool Knows(const Vo::LoudMultiplayerManager& manager, const std::string& address)
{
    const auto& clients = manager.GetInterestedClients();
    return std::any_of(clients.begin(), clients.end(),
                       [&](const Vo::LoudMultiplayerManager::ClientRecord& client)
                       { return client.address == address; });
}

// A peer in the same level is kept; its move to another level drops it at once.
TEST_F(LanManager, DiscoveriesFromTheSameLevelMakeInterestedClients)
{
    auto peer = MakePeer(2);
    Announce(*peer, 11, levelName);
    ASSERT_EQ(manager->GetInterestedClients().size(), 1u);
    const auto& client = *manager->GetInterestedClients().begin();
    EXPECT_EQ(client.address, peer->address);
    EXPECT_EQ(client.portA, SlowPort);
    EXPECT_EQ(client.portB, RapidPort);
    Announce(*peer, 11, levelName);
    EXPECT_EQ(manager->GetInterestedClients().size(), 1u);
    Announce(*peer, 11, "Some Other Level");
    EXPECT_TRUE(manager->GetInterestedClients().empty());

    // Our own discovery coming back is ignored.
    Announce(*peer, manager->GetClientId(), levelName);
    EXPECT_TRUE(manager->GetInterestedClients().empty());
}

// 15 s without a discovery drops a client; two timed out together go one frame after the other.
TEST_F(LanManager, UnheardClientsTimeOutOnePerFrame)
{
    auto a = MakePeer(2);
    auto b = MakePeer(3);
    Announce(*a, 11, levelName);
    Announce(*b, 12, levelName);
    manager->RemoveUnheardFromInterestedClients(14.0f);
    EXPECT_EQ(manager->GetInterestedClients().size(), 2u);
    manager->RemoveUnheardFromInterestedClients(1.5f);
    EXPECT_EQ(manager->GetInterestedClients().size(), 1u);
    manager->RemoveUnheardFromInterestedClients(0.0f);
    EXPECT_TRUE(manager->GetInterestedClients().empty());
}

// The car states of a race go to each interested client's own address at the rapid port; none
// are kept while no race runs.
TEST_F(LanManager, CarStatesGoToInterestedClientsWhileARaceRuns)
{
    auto peer = MakePeer(2);
    auto stranger = MakePeer(3);
    Announce(*peer, 11, levelName);
    manager->QueueObjectData(Record(5, 1, "CarNetDummy"));
    EXPECT_EQ(manager->GetOutgoingRapid().objectdata_size(), 0);

    manager->OnRaceStart();
    manager->QueueObjectData(Record(5, 1, "CarNetDummy"));
    manager->QueueObjectData(Record(5, 2, "CarNetDummy"));
    manager->SendRapidUpdates();
    uint32_t source = 0;
    RapidMessage got;
    ASSERT_TRUE(got.ParseFromString(Waiting(peer->rapid, &source)));
    EXPECT_EQ(Vo::WinsockManager::MakeAddress(source).text, self);
    EXPECT_EQ(got.clientid(), manager->GetClientId());
    ASSERT_EQ(got.objectdata_size(), 2);
    EXPECT_EQ(got.objectdata(1).seqnum(), 2u);
    EXPECT_EQ(manager->GetOutgoingRapid().objectdata_size(), 0);
    EXPECT_EQ(Waiting(stranger->rapid), "");

    manager->OnRaceFinish();
    manager->QueueObjectData(Record(5, 3, "CarNetDummy"));
    EXPECT_EQ(manager->GetOutgoingRapid().objectdata_size(), 0);
}

// Discoveries go to the extra addresses with their return address in the body, from the
// manager's own address; a copy bound to one address broadcasts nothing.
TEST_F(LanManager, DiscoveriesGoToTheExtraAddresses)
{
    auto peer = MakePeer(2);
    Configure("ExtraAddresses=" + peer->address + "," + self + ";");
    manager->FillDiscovery();
    manager->SendDiscovery();
    uint32_t source = 0;
    SlowMessage got;
    ASSERT_TRUE(got.ParseFromString(Waiting(peer->slow, &source)));
    EXPECT_EQ(Vo::WinsockManager::MakeAddress(source).text, self);
    EXPECT_EQ(got.version(), 0);
    EXPECT_EQ(got.clientid(), manager->GetClientId());
    EXPECT_EQ(got.discovery().level(), levelName);
    EXPECT_EQ(got.discovery().ip(), self);
    EXPECT_EQ(got.discovery().slowport(), htons(SlowPort));
    EXPECT_EQ(got.discovery().fastport(), htons(RapidPort));
    EXPECT_EQ(Waiting(peer->slow), "");
}

TEST_F(LanManager, ExtraAddressesParseUpToTheFirstBrokenEntry)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<std::string, std::string>> records;
    };
    for (const Case& c : {
             Case{"10.0.0.2,10.0.0.1;10.0.0.3,10.0.0.1;",
                  {{"10.0.0.2", "10.0.0.1"}, {"10.0.0.3", "10.0.0.1"}}},
             Case{"10.0.0.2,10.0.0.1", {{"10.0.0.2", "10.0.0.1"}}},
             Case{",10.0.0.1;10.0.0.2,10.0.0.1", {}},
             Case{"10.0.0.2,10.0.0.1;;10.0.0.3,10.0.0.1", {{"10.0.0.2", "10.0.0.1"}}},
             Case{"10.0.0.2;10.0.0.3,10.0.0.1", {}},
             Case{"", {}},
         })
    {
        SCOPED_TRACE(c.text);
        Vo::LoudMultiplayerManager parser;
        parser.LoadExtraAddresses(c.text);
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& record : parser.GetExtraAddresses())
            got.emplace_back(record.address, record.secondAddress);
        EXPECT_EQ(got, c.records);
    }
}

// "LAN Party": a further discovery while a race runs and a client is already known.
TEST_F(LanManager, LanPartyNeedsARaceAndAKnownClient)
{
    auto peer = MakePeer(2);
    Announce(*peer, 11, levelName);
    Announce(*peer, 11, levelName);
    EXPECT_TRUE(feedback.awarded.empty());
    manager->OnRaceStart();
    Announce(*peer, 11, levelName);
    EXPECT_EQ(feedback.awarded, std::vector<int>{48});
}

// Records make a remote car on first sight, and then drive it.
TEST_F(LanManager, RecordsMakeAndDriveRemoteCars)
{
    manager->ProcessObjectData(Record(77, 1, "CarNetDummy"), kit);
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    Vo::NetDummyComponent* dummy = manager->GetDummies()[0];
    EXPECT_EQ(dummy->objectId, 77u);
    EXPECT_EQ(dummy->GetOwner()->GetBlueprintName(), "CarNetDummy");
    for (int id : {Hx::CID_BodyRigid, Hx::CID_ColliderOrientedBox, Hx::CID_NetControllerComponent})
        EXPECT_EQ(dummy->GetOwner()->GetComponent(id), nullptr) << id;
    manager->ProcessObjectData(Record(77, 2, "CarNetDummy"), kit);
    EXPECT_EQ(manager->GetDummies().size(), 1u);
    EXPECT_EQ(dummy->lastSequence, 2);
    // Unknown id without a blueprint: nothing.
    manager->ProcessObjectData(Record(78, 1, ""), kit);
    EXPECT_EQ(manager->GetDummies().size(), 1u);
}

// What a peer sends can never make anything but a vehicle's dummy, nor more than the caps, nor
// come from numbers that are not finite.
TEST_F(LanManager, HostileRecordsMakeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        ObjectData record;
    };
    std::vector<Case> cases;
    for (const char* blueprint : {"EndTunnel", "Car", "TargetIndicator", "NoSuchBlueprint", "CarGhost"})
        cases.push_back({blueprint, Record(100, 1, blueprint)});
    cases.push_back({"NaN position", Record(101, 1, "CarNetDummy")});
    cases.back().record.mutable_position()->set_y(nan);
    cases.push_back({"infinite scale", Record(102, 1, "CarNetDummy")});
    cases.back().record.mutable_scale()->set_x(0.0f);
    cases.back().record.mutable_scale()->set_y(0.0f);
    cases.back().record.mutable_scale()->set_z(inf);
    cases.push_back({"NaN axis", Record(103, 1, "CarNetDummy")});
    cases.back().record.mutable_forwardvec()->set_x(nan);
    cases.back().record.mutable_forwardvec()->set_y(0.0f);
    cases.back().record.mutable_forwardvec()->set_z(0.0f);
    cases.push_back({"long initials", Record(104, 1, "CarNetDummy")});
    cases.back().record.set_playerinitials(std::string(17, 'A'));
    cases.push_back({"no object id", Record(105, 1, "CarNetDummy")});
    cases.back().record.clear_objectid();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        manager->ProcessObjectData(c.record, kit);
        EXPECT_TRUE(manager->GetDummies().empty());
        EXPECT_EQ(CountObjects(c.what), 0);
    }
    EXPECT_EQ(CountObjects("CarNetDummy"), 0);

    // Thousands of ids from one sender, then from many: the caps hold.
    for (uint32_t id = 1; id <= 2000; ++id)
        manager->ProcessObjectData(Record(1000 + id, 1, "CarNetDummy"), kit);
    EXPECT_EQ(manager->GetDummies().size(), Vo::LoudMultiplayerManager::MaxRemoteCarsPerClient);
    for (int sender = 0; sender < 100; ++sender)
        for (uint32_t id = 1; id <= 10; ++id)
            manager->ProcessObjectData(Record(100000 + sender * 100 + id, 1, "CarNetDummy"),
                                       SenderAt(Loopback(30 + sender), 20 + sender));
    EXPECT_EQ(manager->GetDummies().size(), Vo::LoudMultiplayerManager::MaxRemoteCars);
    EXPECT_EQ(CountObjects("CarNetDummy"), static_cast<int>(Vo::LoudMultiplayerManager::MaxRemoteCars));
}

// Finite numbers beyond the world (100,000 units from the origin on an axis), or axes that
// make no rotation, neither make a car nor move one; a car at the world's edge is taken.
TEST_F(LanManager, RecordsOutsideTheWorldNeitherMakeNorMoveACar)
{
    manager->ProcessObjectData(Record(7, 1, "CarNetDummy"), kit);
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    const Vo::NetDummyComponent& car = *manager->GetDummies()[0];
    struct Case
    {
        const char* what;
        Hx::Vec3 at, right, forward;
    };
    auto shaped = [](uint32_t objectId, uint32_t seqNum, const Case& c)
    {
        ObjectData record = Record(objectId, seqNum, "CarNetDummy");
        for (auto [to, from] :
             {std::pair{record.mutable_position(), c.at}, std::pair{record.mutable_rightvec(), c.right},
              std::pair{record.mutable_forwardvec(), c.forward}})
        {
            to->set_x(from.x);
            to->set_y(from.y);
            to->set_z(from.z);
        }
        return record;
    };
    const Hx::Vec3 x(1, 0, 0), y(0, 1, 0), zero(0, 0, 0), somewhere(1, 2, 3);
    uint32_t id = 100;
    for (const Case& c : {Case{"at the float's limit", Hx::Vec3(3.4e38f, 0, 0), x, y},
                          Case{"just beyond the world", Hx::Vec3(0, 0, -100001.0f), x, y},
                          Case{"zero axes", somewhere, zero, zero}, Case{"a zero axis", somewhere, x, zero},
                          Case{"parallel axes", somewhere, y, y * -2.0f}})
    {
        SCOPED_TRACE(c.what);
        manager->ProcessObjectData(shaped(id++, 1, c), kit);
        EXPECT_EQ(manager->GetDummies().size(), 1u);
        manager->ProcessObjectData(shaped(7, 2, c), kit);
        EXPECT_EQ(car.lastSequence, 1);
        EXPECT_FLOAT_EQ(car.targetPosition.x, 1.0f);
    }
    manager->ProcessObjectData(
        shaped(7, 2, {"at the world's edge", Hx::Vec3(-100000.0f, 100000.0f, 0), y, x * -1.0f}), kit);
    EXPECT_EQ(car.lastSequence, 2);
    EXPECT_FLOAT_EQ(car.targetPosition.y, 100000.0f);
}

// A discovery naming an address other than its own source, or other ports, is dropped, and the
// manager sends nothing there; no more than 16 clients are kept.
TEST_F(LanManager, SpoofedDiscoveriesAndFloodsAreDropped)
{
    auto liar = MakePeer(2);
    auto victim = MakePeer(3);
    struct Case
    {
        const char* what;
        SlowMessage message;
    };
    std::vector<Case> cases = {{"another ip", Discovery(11, levelName, victim->address)},
                               {"not an address", Discovery(11, levelName, "victim.example")},
                               {"other slow port", Discovery(11, levelName, liar->address)},
                               {"other fast port", Discovery(11, levelName, liar->address)},
                               {"port over 16 bits", Discovery(11, levelName, liar->address)}};
    cases[2].message.mutable_discovery()->set_slowport(htons(80));
    cases[3].message.mutable_discovery()->set_fastport(htons(80));
    cases[4].message.mutable_discovery()->set_fastport(htons(RapidPort) + 0x10000u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SendTo(liar->slow, c.message, SlowPort);
        manager->ReceiveSlowMessage();
        EXPECT_TRUE(manager->GetInterestedClients().empty());
    }
    manager->OnRaceStart();
    manager->QueueObjectData(Record(5, 1, "CarNetDummy"));
    manager->SendRapidUpdates();
    EXPECT_EQ(Waiting(victim->rapid), "");
    EXPECT_EQ(Waiting(liar->rapid), "");

    // Seventeen peers: sixteen are kept.
    std::vector<std::unique_ptr<Peer>> crowd;
    for (int role = 10; role < 27; ++role)
    {
        crowd.push_back(MakePeer(role));
        Announce(*crowd.back(), role, levelName);
    }
    EXPECT_EQ(manager->GetInterestedClients().size(), Vo::LoudMultiplayerManager::MaxInterestedClients);
    EXPECT_FALSE(Knows(*manager, crowd.back()->address));
}

// A datagram that is empty, does not parse or is longer than 4096 bytes is dropped and the next
// one is read in the same frame: only an empty socket ends a frame's reading.
TEST_F(LanManager, BrokenEmptyAndOversizedDatagramsAreDroppedAndTheNextIsRead)
{
    auto peer = MakePeer(2);
    auto late = MakePeer(3);
    Announce(*peer, 11, levelName);
    RapidMessage big;
    big.set_clientid(11);
    for (uint32_t id = 1; big.ByteSizeLong() <= 4096; ++id)
        *big.add_objectdata() = Record(id, 1, "CarNetDummy");
    const std::string bytes = big.SerializeAsString();
    ASSERT_GT(bytes.size(), 4096u);
    for (Vo::UdpSocket* socket : {&peer->slow, &peer->rapid})
    {
        const uint16_t port = socket == &peer->slow ? SlowPort : RapidPort;
        ASSERT_TRUE(socket->Send(bytes.data(), bytes.size(), self, port));
        ASSERT_TRUE(socket->Send(bytes.data(), 0, self, port));
        ASSERT_TRUE(socket->Send(bytes.data(), 100, self, port));
        ASSERT_TRUE(socket->Send(bytes.data(), 0, self, port));
    }
    SendTo(late->slow, Discovery(13, levelName, late->address), SlowPort);
    RapidMessage one;
    one.set_clientid(11);
    *one.add_objectdata() = Record(9, 1, "CarNetDummy");
    SendTo(peer->rapid, one, RapidPort);

    manager->ReceiveSlowMessage();
    manager->ReceiveRapidMessage();
    EXPECT_TRUE(Knows(*manager, late->address));
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    EXPECT_EQ(manager->GetDummies()[0]->objectId, 9u);
}

RapidMessage States(int32_t clientId, const std::vector<ObjectData>& records)
{
    RapidMessage message;
    message.set_clientid(clientId);
    for (const ObjectData& record : records)
        *message.add_objectdata() = record;
    return message;
}

// A peer streams object 5000 as "KIT"; another address reusing the id with the highest sequence
// number, or KIT's own address under another client id, neither moves nor renames KIT's car.
// Car states count only from addresses announced in this level.
TEST_F(LanManager, ARemoteCarFollowsOnlyItsOwnSender)
{
    auto kitPeer = MakePeer(2);
    auto evil = MakePeer(3);
    auto stranger = MakePeer(4);
    auto elsewhere = MakePeer(5);
    Announce(*kitPeer, 11, levelName);
    Announce(*evil, 66, levelName);
    Announce(*elsewhere, 55, "Some Other Level");
    ObjectData kitRecord = Record(5000, 1, "CarNetDummy");
    kitRecord.set_playerinitials("KIT");
    SendTo(kitPeer->rapid, States(11, {kitRecord}), RapidPort);
    manager->ReceiveRapidMessage();
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    Vo::NetDummyComponent* car = manager->GetDummies()[0];

    ObjectData lie = Record(5000, 0x7FFFFFFF, "CarNetDummy");
    lie.mutable_position()->set_x(500.0f);
    lie.set_playerinitials("EVIL");
    SendTo(evil->rapid, States(66, {lie}), RapidPort);
    SendTo(kitPeer->rapid, States(12, {lie}), RapidPort);
    SendTo(stranger->rapid, States(44, {Record(6000, 1, "CarNetDummy")}), RapidPort);
    SendTo(elsewhere->rapid, States(55, {Record(7000, 1, "CarNetDummy")}), RapidPort);
    manager->ReceiveRapidMessage();
    EXPECT_EQ(car->lastSequence, 1);
    EXPECT_FLOAT_EQ(car->targetPosition.x, 1.0f);
    // The liars' own cars, one for each sender, and none for the unannounced.
    EXPECT_EQ(manager->GetDummies().size(), 3u);

    kitRecord.set_seqnum(2);
    kitRecord.mutable_position()->set_x(4.0f);
    SendTo(kitPeer->rapid, States(11, {kitRecord}), RapidPort);
    manager->ReceiveRapidMessage();
    EXPECT_EQ(car->lastSequence, 2);
    EXPECT_FLOAT_EQ(car->targetPosition.x, 4.0f);
}

// One address under client ids 300-307 gets 4 cars in all; another peer still gets its car.
TEST_F(LanManager, TheCapPerSenderCountsByAddress)
{
    auto greedy = MakePeer(2);
    auto honest = MakePeer(3);
    Announce(*greedy, 300, levelName);
    Announce(*honest, 11, levelName);
    uint32_t id = 1;
    for (int32_t clientId = 300; clientId < 308; ++clientId)
        for (int car = 0; car < 4; ++car)
        {
            SendTo(greedy->rapid, States(clientId, {Record(id++, 1, "CarNetDummy")}), RapidPort);
            manager->ReceiveRapidMessage();
        }
    EXPECT_EQ(manager->GetDummies().size(), Vo::LoudMultiplayerManager::MaxRemoteCarsPerClient);
    SendTo(honest->rapid, States(11, {Record(id++, 1, "CarNetDummy")}), RapidPort);
    manager->ReceiveRapidMessage();
    EXPECT_EQ(manager->GetDummies().size(), Vo::LoudMultiplayerManager::MaxRemoteCarsPerClient + 1);
}

// A discovery whose source is on none of the machine's networks is dropped, body and source
// agreeing or not, unless the address is an extra address; one address holds one client slot
// whatever client ids it sends.
TEST_F(LanManager, DiscoveriesComeOnlyFromTheMachinesNetworksOrExtraAddresses)
{
    const std::string far = "198.51.100.7";
    if (winsock.IsOnLocalNetwork(inet_addr(far.c_str())))
        GTEST_SKIP() << "this machine is on " << far << "'s network";
    EXPECT_TRUE(winsock.IsOnLocalNetwork(inet_addr(self.c_str())));
    manager->HandleSlowMessage(Discovery(11, levelName, far), inet_addr(far.c_str()));
    EXPECT_TRUE(manager->GetInterestedClients().empty());

    Configure("ExtraAddresses=" + far + "," + self);
    manager->HandleSlowMessage(Discovery(11, levelName, far), inet_addr(far.c_str()));
    EXPECT_TRUE(Knows(*manager, far));

    auto peer = MakePeer(2);
    for (int clientId = 100; clientId < 120; ++clientId)
        Announce(*peer, clientId, levelName);
    EXPECT_EQ(manager->GetInterestedClients().size(), 2u);
}

// No host sends from a network's own address or its broadcast address: a discovery from one is
// forged, and car states sent back would go to every host there. Hosts of those networks are
// still heard.
TEST_F(LanManager, DiscoveriesFromNetworkOrBroadcastAddressesAreRefused)
{
    std::vector<std::string> refused = {"127.0.0.0", "127.255.255.255", "255.255.255.255", "0.0.0.0"};
    for (const Vo::WinsockManager::NetworkInterface& network : winsock.GetInterfaces())
        if (ntohl(~network.netmask.value) >= 3)
        {
            const uint32_t base = network.address.value & network.netmask.value;
            refused.push_back(Vo::WinsockManager::MakeAddress(base).text);
            refused.push_back(Vo::WinsockManager::MakeAddress(base | ~network.netmask.value).text);
        }
    for (const std::string& source : refused)
    {
        SCOPED_TRACE(source);
        manager->HandleSlowMessage(Discovery(11, levelName, source), inet_addr(source.c_str()));
        EXPECT_FALSE(Knows(*manager, source));
    }
    for (const char* host : {"127.0.0.1", "127.0.88.9", "127.255.255.254", "127.0.0.255", "127.1.0.0"})
    {
        SCOPED_TRACE(host);
        manager->HandleSlowMessage(Discovery(11, levelName, host), inet_addr(host));
        EXPECT_TRUE(Knows(*manager, host));
    }
}

// A client is kept for 15 s after its last discovery, but is sent car states only for 5 s of
// them: one forged discovery buys a few seconds of states, and a peer that still announces
// itself every 2 s never misses one.
TEST_F(LanManager, CarStatesGoOnlyToClientsHeardInTheLastFiveSeconds)
{
    auto peer = MakePeer(2);
    Announce(*peer, 11, levelName);
    manager->OnRaceStart();
    auto sendOne = [&](uint32_t seqNum)
    {
        manager->QueueObjectData(Record(5, seqNum, "CarNetDummy"));
        manager->SendRapidUpdates();
        return Waiting(peer->rapid);
    };
    manager->RemoveUnheardFromInterestedClients(4.9f);
    EXPECT_NE(sendOne(1), "");
    manager->RemoveUnheardFromInterestedClients(0.2f);
    EXPECT_EQ(sendOne(2), "");
    EXPECT_TRUE(Knows(*manager, peer->address));
    Announce(*peer, 11, levelName);
    EXPECT_NE(sendOne(3), "");
}

// Every datagram waiting is read in one frame: a peer behind a hundred others is heard at once.
TEST_F(LanManager, AFrameReadsEveryWaitingDatagram)
{
    auto noisy = MakePeer(2);
    auto peer = MakePeer(3);
    Announce(*peer, 11, levelName);
    for (int junk = 0; junk < 100; ++junk)
    {
        SendTo(noisy->slow, Discovery(12, "Some Other Level", noisy->address), SlowPort);
        SendTo(noisy->rapid, States(12, {Record(9, 1, "CarNetDummy")}), RapidPort);
    }
    SendTo(peer->rapid, States(11, {Record(10, 1, "CarNetDummy")}), RapidPort);
    auto late = MakePeer(4);
    SendTo(late->slow, Discovery(13, levelName, late->address), SlowPort);
    manager->ReceiveSlowMessage();
    manager->ReceiveRapidMessage();
    EXPECT_TRUE(Knows(*manager, late->address));
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    EXPECT_EQ(manager->GetDummies()[0]->objectId, 10u);
}

// The coolers work with LAN play off, as the game ships.
TEST_F(LanManager, DisabledLanPlaySendsAndReceivesNothing)
{
    auto peer = MakePeer(2);
    Configure("Enabled=false\nExtraAddresses=" + peer->address + "," + self + "\n");
    EXPECT_TRUE(manager->IsDisabled());
    SendTo(peer->slow, Discovery(11, levelName, peer->address), SlowPort);
    for (int frame = 0; frame < 200; ++frame)
        Frame(1.0f / 60.0f);
    EXPECT_TRUE(manager->GetInterestedClients().empty());
    EXPECT_EQ(Waiting(peer->slow), "");
}

} // namespace
