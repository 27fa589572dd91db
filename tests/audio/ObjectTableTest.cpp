#include "platform/sound/ObjectTable.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace
{

// Ids as the game makes them (addresses of its objects, 16 bytes apart at the least) and as
// tests and the default object do (small counts), enough of each to grow the table many times
// and to make long probe runs.
std::vector<Snd::GameObjectId> Ids()
{
    std::vector<Snd::GameObjectId> ids;
    for (Snd::GameObjectId i = 0; i < 600; ++i)
    {
        ids.push_back(0x55D4A0001000ull + 16 * i);
        ids.push_back(i);
    }
    return ids;
}

TEST(ObjectTable, ObjectsStayWhereTheyWereMadeWhileTheTableGrowsAndErases)
{
    Snd::ObjectTable table;
    std::map<Snd::GameObjectId, Snd::SoundObject*> made;
    for (const Snd::GameObjectId id : Ids())
    {
        Snd::SoundObject& object = table.Add(id);
        object.listeners = static_cast<uint32_t>(id);
        made[id] = &object;
    }
    ASSERT_EQ(table.GetCount(), 1200u);

    // Every third one goes: those behind it in a probe run move up and must still be found.
    std::vector<Snd::GameObjectId> erased;
    for (size_t i = 0; i < Ids().size(); i += 3)
        erased.push_back(Ids()[i]);
    for (const Snd::GameObjectId id : erased)
    {
        EXPECT_TRUE(table.Erase(id));
        EXPECT_FALSE(table.Erase(id));
        made.erase(id);
    }
    EXPECT_EQ(table.GetCount(), 800u);
    for (const auto& [id, object] : made)
    {
        ASSERT_EQ(table.Find(id), object) << id;
        EXPECT_EQ(object->listeners, static_cast<uint32_t>(id));
    }
    for (const Snd::GameObjectId id : erased)
        EXPECT_EQ(table.Find(id), nullptr) << id;

    // Made again, an erased id is a new object with the defaults.
    Snd::SoundObject& again = table.Add(erased.back());
    EXPECT_EQ(again.listeners, 1u);
    EXPECT_EQ(table.Find(erased.back()), &again);
    EXPECT_EQ(table.GetCount(), 801u);
}

TEST(ObjectTable, AddKeepsAnExistingObjectAndNothingFindsTheAllObjectsId)
{
    Snd::ObjectTable table;
    EXPECT_EQ(table.Find(100), nullptr);
    EXPECT_FALSE(table.Erase(100));
    Snd::SoundObject& dummy = table.Add(100);
    dummy.position = Snd::Vector{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(&table.Add(100), &dummy);
    EXPECT_EQ(table.Find(100)->position.y, 2.0f);
    EXPECT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(table.Find(Snd::AllGameObjects), nullptr);

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Find(100), nullptr);
    EXPECT_EQ(table.Add(100).position.y, 0.0f);
}

} // namespace
