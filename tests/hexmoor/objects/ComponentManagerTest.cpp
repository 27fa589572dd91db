/*
 * Checks how the systems step their active components: the hooks around a developer pause, a list
 * that changes while it is being walked, and the instance that each kind of system reports.
 * Objects made through ObjectWorld join the lists when they are initialised, and their components
 * write what happens to them into the shared Journal. The tests clear the Journal just before the
 * step they look at and compare it afterwards.
 */
#include "tests/hexmoor/ObjectWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The cast is unchecked and relies on the id belonging to Probe alone. With several probes on an
// object this gives the first of the chain.
Probe* ProbeOf(Hx::GameObject* object)
{
    return static_cast<Probe*>(object->GetComponent(Probe::ComponentId));
}

// Four objects a, b, c, d with one probe each, initialised in that order.
struct Row
{
    explicit Row(ObjectWorld& world)
    {
        for (const char* label : {"a", "b", "c", "d"})
        {
            Hx::GameObject* object = world.MakeObject(1, label);
            object->Initialize(0);
            objects.push_back(object);
        }
        // Drops what was logged while the objects were set up, so that a test starts with an empty
        // journal.
        Journal().clear();
    }
    // Plain pointers that Row never deletes.
    std::vector<Hx::GameObject*> objects;
};

// Reduces the journal to who was updated, in order: "b update" gives "b", and entries such as "b
// sleep" are left out.
std::vector<std::string> Updates()
{
    std::vector<std::string> updates;
    for (const std::string& entry : Journal())
        if (entry.find(" update") != std::string::npos)
            updates.push_back(entry.substr(0, entry.find(' ')));
    return updates;
}

TEST(ComponentManager, DevPauseHooksFrameTheUpdates)
{
    ObjectWorld world;
    world.MakeObject(1)->Initialize(0);
    world.components.VInitialize();
    // The rows run on one world and depend on their order, since the hooks answer to a change of
    // mode. Entering mode 2 logs the begin before the update, staying in it logs nothing more, and
    // leaving it logs the end after the update.
    const struct
    {
        int mode;
        std::vector<std::string> frame;
    } frames[] = {
        {0, {"a update"}},
        {2, {"a devpause begin", "a update"}},
        {2, {"a update"}},
        {0, {"a update", "a devpause end"}},
        {1, {"a update"}},
        {2, {"a devpause begin", "a update"}},
        {1, {"a update", "a devpause end"}},
    };
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.mode);
        world.states.SetActiveState(f.mode);
        // Cleared after the mode is set, so the hooks seen in the journal were run by VUpdate and
        // not by SetActiveState.
        Journal().clear();
        world.components.VUpdate(0.5f);
        EXPECT_EQ(Journal(), f.frame);
    }
}

TEST(ComponentManager, ComponentsLeavingAndJoiningDuringThePassAreSound)
{
    // What b does in its update, and who is then updated, in order.
    const struct
    {
        const char* what;
        std::function<void(Row&)> action;
        std::vector<std::string> updated;
    } cases[] = {
        {"puts itself to sleep", [](Row& r) { r.objects[1]->Sleep(); }, {"a", "b", "c", "d"}},
        {"puts its neighbour to sleep", [](Row& r) { r.objects[2]->Sleep(); }, {"a", "b", "d"}},
        {"sleeps and wakes itself",
         [](Row& r)
         {
             r.objects[1]->Sleep();
             r.objects[1]->Awake();
         },
         {"a", "b", "c", "d"}},
        {"wakes a sleeping neighbour", [](Row& r) { r.objects[0]->Awake(); }, {"b", "c", "d", "a"}},
        {"removes its neighbour",
         [](Row& r) { r.objects[2]->RemoveComponent(ProbeOf(r.objects[2])); },
         {"a", "b", "d"}},
        {"destroys its neighbour", [](Row& r) { r.objects[2]->Destroy(); }, {"a", "b", "c", "d"}},
    };
    // A neighbour that sleeps or is removed misses the rest of the pass, while a destroyed one is
    // still updated in it. A woken one is updated last, as "a" is after "d", and b is not updated
    // twice when it sleeps and wakes again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ObjectWorld world;
        Row row(world);
        // This row needs a to be asleep before the pass begins; otherwise waking it would change
        // nothing.
        if (std::string(c.what) == "wakes a sleeping neighbour")
        {
            row.objects[0]->Sleep();
            Journal().clear();
        }
        ProbeOf(row.objects[1])->onUpdate = [&row, &c](Probe* self)
        {
            self->onUpdate = nullptr;
            c.action(row);
        };
        world.components.VUpdate(0.016f);
        EXPECT_EQ(Updates(), c.updated);

        // The next frame sees the list as the actions left it.
        Journal().clear();
        // The factory is stepped before the components. Whatever the action was, the number of
        // probes updated must then equal the number still in the list.
        world.factory.VUpdate(0.0f);
        world.components.VUpdate(0.016f);
        EXPECT_EQ(static_cast<int>(Updates().size()), world.components.GetList().Count());
    }
}

TEST(ComponentManager, EnumLogicMarkersRunInListOrder)
{
    ObjectWorld world;
    Hx::GameObject* object = world.MakeObject();
    object->AddComponent(Marker::ComponentId);
    object->AddComponent(Marker::ComponentId);
    object->Initialize(0);
    // Two components of one type on the same object each take a place of their own in the list.
    EXPECT_EQ(world.markers.GetList().Count(), 2);
    world.markers.VUpdate(0.25f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"marker 0.250000", "marker 0.250000"}));
    // Sleeping takes the markers off the list at once, without waiting for the next update.
    object->Sleep();
    EXPECT_TRUE(world.markers.GetList().Empty());
}

// Each kind of system is reached through its own instance while that instance lives.
TEST(ComponentManager, EachSystemIsTheInstanceOfItsOwnKind)
{
    {
        Hx::ComponentManager_ components;
        Hx::Transformer_ transformer;
        EXPECT_EQ(Hx::ComponentManager_::GetInstance(), &components);
        EXPECT_EQ(Hx::Transformer_::GetInstance(), &transformer);
        EXPECT_EQ(Hx::EnumLogicManager_::GetInstance(), nullptr);

        // A replaced system going does not take its successor's place away.
        auto* older = new Hx::EnumLogicManager_;
        Hx::EnumLogicManager_ newer;
        delete older;
        EXPECT_EQ(Hx::EnumLogicManager_::GetInstance(), &newer);
    }
    // The systems ended with the block above, so each kind must be back to null and not point to a
    // dead object.
    EXPECT_EQ(Hx::ComponentManager_::GetInstance(), nullptr);
    EXPECT_EQ(Hx::Transformer_::GetInstance(), nullptr);
    EXPECT_EQ(Hx::EnumLogicManager_::GetInstance(), nullptr);
}

} // namespace
