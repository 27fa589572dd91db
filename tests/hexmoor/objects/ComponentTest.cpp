/*
 * Checks the life of a component: when it is active, which hooks run as mode and sleep change, how
 * components of one type are chained, and how it is written and read. A component must first be
 * initialised with its object; after that its flag for the current mode and the sleep state decide
 * whether it is active. Modes are set on the world's states and reach the components from there,
 * and the hooks leave their trace in the Journal. The chain is tested directly on probes and again
 * through the object that holds them.
 */
#include "tests/hexmoor/ObjectWorld.h"
#include "tests/hexmoor/TreeDump.h"
#include "hexmoor/objects/ComponentSiblingList.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialUpdateStream.h"
#include "hexmoor/data/HexialValue.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Follows Next() from the given member to the end, so a start in the middle gives only the rest.
// The unchecked cast needs a chain made of probes alone.
std::vector<std::string> Labels(Hx::Component* head)
{
    std::vector<std::string> labels;
    for (Hx::Component* member = head; member; member = member->Next())
        labels.push_back(static_cast<Probe*>(member)->label);
    return labels;
}

TEST(Component, ActiveExactlyWhenEnabledForTheModeAndAwakeOrInDevPause)
{
    // Runs all twelve combinations of mode, flag and sleep, each in a new world so that no state
    // carries over.
    for (int mode = 0; mode <= 2; ++mode)
        for (bool enabled : {true, false})
            for (bool asleep : {false, true})
            {
                SCOPED_TRACE("mode " + std::to_string(mode) + (enabled ? " enabled" : " disabled") +
                             (asleep ? " asleep" : " awake"));
                ObjectWorld world;
                Hx::GameObject* object = world.MakeObject(1);
                auto* probe = static_cast<Probe*>(object->GetComponent(Probe::ComponentId));
                probe->SetEnabledFor(mode, enabled);
                object->Initialize(0);
                if (asleep)
                    object->Sleep();
                // The mode is set after Sleep on purpose: sleeping deactivates even in developer
                // pause, and only setting the mode again makes an enabled sleeper active.
                world.states.SetActiveState(mode);

                const bool expected = enabled && (!asleep || mode == Hx::ActivationDevPause);
                EXPECT_EQ(probe->IsActive(), expected);
                // The manager's list has to agree with IsActive: a probe is in it exactly while it
                // is active.
                EXPECT_EQ(world.components.GetList().Count(), expected ? 1 : 0);
                EXPECT_EQ(object->GetActiveState(), mode);
                // The transform has no flags of its own set: it follows sleep alone.
                EXPECT_EQ(object->GetTransform().IsActive(), !asleep || mode == Hx::ActivationDevPause);
            }
}

TEST(Component, ActivationHooksAlternateAndNeverRepeat)
{
    ObjectWorld world;
    Hx::GameObject* object = world.MakeObject(1);
    auto* probe = static_cast<Probe*>(object->GetComponent(Probe::ComponentId));
    probe->SetEnabledFor(Hx::ActivationPause, false);
    object->Initialize(0);
    Journal().clear();

    // The probe starts active in mode 0 and is disabled for mode 1. The first 1 deactivates it,
    // the repeat does nothing, 0 activates it, the repeat does nothing, 1 deactivates it, 2
    // activates it and 5 changes nothing: four entries from seven calls.
    for (int mode : {1, 1, 0, 0, 1, 2, 5})
        world.states.SetActiveState(mode);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"a deactivate", "a activate", "a deactivate", "a activate"}));
    // An unknown mode is stored and changes nothing; activation treats it as no developer pause.
    EXPECT_EQ(probe->GetActiveState(), 5);
    Journal().clear();
    // Deactivation comes before the sleep hook, so a component is already inactive when it is told
    // to sleep.
    object->Sleep();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a deactivate", "a sleep"}));

    // Sleeping in developer pause deactivates at once; setting the mode again reactivates.
    world.states.SetActiveState(2);
    Journal().clear();
    // The object has been asleep since the call above, so a second Sleep runs no hook, although
    // mode 2 has made the component active again.
    object->Sleep();
    EXPECT_TRUE(Journal().empty());
    // Waking logs "a awake" alone because the component was still active. The Sleep that follows
    // is a real change again and logs both of its hooks.
    object->Awake();
    object->Sleep();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a awake", "a deactivate", "a sleep"}));
    Journal().clear();
    world.states.SetActiveState(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a activate"}));
    // Leaving developer pause deactivates the sleeping component again.
    Journal().clear();
    world.states.SetActiveState(0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a deactivate"}));
}

TEST(Component, NothingActivatesBeforeTheObjectIsInitialised)
{
    ObjectWorld world;
    Hx::GameObject* object = world.MakeObject(1);
    auto* probe = static_cast<Probe*>(object->GetComponent(Probe::ComponentId));
    // These calls go straight to the probe. The sleep and awake hooks run even now, but neither
    // they nor a new mode may activate it before its object is initialised.
    probe->SetActiveState(0);
    probe->Sleep();
    probe->Awake();
    world.states.SetActiveState(2);
    EXPECT_FALSE(probe->IsActive());
    EXPECT_EQ(probe->GetActivationStatus(), Hx::Component::NeverActivated);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a sleep", "a awake"}));
}

TEST(Component, SameTypeComponentsFormAChainInJoiningOrder)
{
    // Which of three members leaves, and the chain that stays.
    const struct
    {
        int leaving;
        std::vector<std::string> rest;
    } cases[] = {{0, {"b", "c"}}, {1, {"a", "c"}}, {2, {"a", "b"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.leaving);
        Probe* probes[3] = {new Probe, new Probe, new Probe};
        probes[0]->label = "a";
        probes[1]->label = "b";
        probes[2]->label = "c";
        // The first probe creates the shared record and the others join by naming a member that
        // already has one, so this call has to come first.
        probes[0]->CreateSiblingList();
        probes[1]->JoinSiblingList(probes[0]);
        probes[2]->JoinSiblingList(probes[0]);
        EXPECT_EQ(Labels(probes[0]), (std::vector<std::string>{"a", "b", "c"}));
        // Fetched before the deletion, because in the first row the probe it is read from is the
        // one that goes. The record itself lives on with the members that stay.
        Hx::ComponentSiblingList* list = probes[0]->GetSiblingList();
        EXPECT_EQ(list->count, 3);

        // Deleting a member takes it out of its chain, and the record's first, last and count must
        // all follow.
        delete probes[c.leaving];
        // Lets the loop at the end delete all three entries, since deleting a null pointer does
        // nothing.
        probes[c.leaving] = nullptr;
        Hx::Component* first = list->first;
        EXPECT_EQ(Labels(first), c.rest);
        EXPECT_EQ(list->count, 2);
        EXPECT_EQ(list->last->Next(), nullptr);
        EXPECT_EQ(static_cast<Probe*>(list->last)->label, c.rest.back());
        for (Probe* probe : probes)
            delete probe;
    }
    // The only member frees the record when it leaves.
    Probe alone;
    alone.CreateSiblingList();
    alone.LeaveSiblingList();
    EXPECT_EQ(alone.GetSiblingList(), nullptr);
}

TEST(Component, ObjectsChainSameTypeComponentsAndFindTheFirst)
{
    ObjectWorld world;
    Hx::GameObject* object = world.MakeObject(3);
    // Three probes take up a single entry, as the object lists only the head of a chain. The
    // transform is not counted here.
    EXPECT_EQ(object->GetComponents().size(), 1u);
    Hx::Component* head = object->GetComponent(Probe::ComponentId);
    EXPECT_EQ(Labels(head), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(object->GetComponent(Hx::CID_Transform), &object->GetTransform());
    // An object has one transform: asking for another returns the one it already has.
    EXPECT_EQ(object->AddComponent(Hx::CID_Transform), &object->GetTransform());
    EXPECT_EQ(object->GetComponent(5), nullptr);
    // The factory gives null for an id it cannot build. -1 and 171, the value of CID_Total, test
    // the two ends of the range.
    for (int id : {1, 4, 5, 6, 7, 15, 37, 58, 112, -1, 171})
        EXPECT_EQ(world.factory.CreateComponent(id), nullptr) << id;

    object->Initialize(7);
    for (Hx::Component* member = head; member; member = member->Next())
    {
        EXPECT_EQ(member->GetOwner(), object);
        EXPECT_TRUE(member->IsActive());
    }
    EXPECT_EQ(world.components.GetList().Count(), 3);

    // Removing the head of a longer chain hands its place to the next member.
    object->RemoveComponent(head);
    EXPECT_EQ(Labels(object->GetComponent(Probe::ComponentId)), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(world.components.GetList().Count(), 2);
    Hx::Component* b = object->GetComponent(Probe::ComponentId);
    // The second member goes first, while b is still there to reach it through Next(). Removing b
    // then empties the chain, and its entry leaves the object's list as well.
    object->RemoveComponent(b->Next());
    object->RemoveComponent(b);
    EXPECT_EQ(object->GetComponent(Probe::ComponentId), nullptr);
    EXPECT_TRUE(object->GetComponents().empty());
    EXPECT_TRUE(world.components.GetList().Empty());
}

TEST(Component, SerialisationWritesTheHeaderFirstAndPassesTheStoredVersion)
{
    Debug::GlobalLogger logger;
    Hx::HexialDataMap map;
    map.getRoot()->setTypeName("Components");
    Probe written;
    written.speed = 2.5f;
    written.label = "fast";
    written.SetEnabledFor(Hx::ActivationPause, false);
    {
        Hx::HexialOutStream out(map.getRoot());
        written.Serialize(&out, "Probe");
    }
    // The version and the three mode flags are attributes of the node itself, and the probe's own
    // fields follow as children. The flag cleared above appears as Pause="0".
    EXPECT_EQ(PrintTree(map.getRoot()->getFirstChild()),
              "<Probe version=\"1\" Play=\"1\" Pause=\"0\" DevPause=\"1\" >\n"
              "  <Float name=\"Speed\" value=\"2.500000\" />\n"
              "  <String name=\"Label\" >fast</String>\n"
              "</Probe>\n");

    // Version 0 is older than the 1 that is written; it is accepted and handed to the probe, so
    // the speed becomes 4. Version 3 is refused with a report and its fields are not read: the
    // speed stays 1, readVersion stays 99 and the Pause flag stays set.
    const struct
    {
        const char* xml;
        unsigned readVersion;
        float speed;
        bool pauseEnabled;
        bool report;
    } cases[] = {
        {"<Probe version=\"0\" Pause=\"0\"><Float name=\"Speed\" value=\"4\" /><String "
         "name=\"Label\">x</String></Probe>",
         0, 4.0f, false, false},
        {"<Probe version=\"3\"><Float name=\"Speed\" value=\"4\" /></Probe>", 99, 1.0f, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const std::unique_ptr<Hx::HexialDataMap> node(Hx::HexialDataMap::parseXmlFromBuffer(c.xml));
        ASSERT_TRUE(node);
        Probe read;
        // The capture covers one read only, so a report belongs to the row being checked. It ends
        // before the comparisons, whose messages are therefore not swallowed.
        CaptureStderr();
        Hx::HexialInStream in(node->getRoot());
        read.Serialize(&in, "Probe");
        const std::string report = GetCapturedStderr();
        EXPECT_EQ(read.readVersion, c.readVersion);
        EXPECT_EQ(read.speed, c.speed);
        EXPECT_EQ(report.find("unrecognized version on Probe Serializing <3>") != std::string::npos, c.report)
            << report;
        EXPECT_EQ(read.IsEnabledFor(Hx::ActivationPause), c.pauseEnabled);
    }
}

} // namespace
