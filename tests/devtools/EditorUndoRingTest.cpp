#include "devtools/EditorUndoRing.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One live object whose records carry positions (k, 0, 0), so a restore says which record it
// read.
class UndoRing : public ::testing::Test
{
protected:
    void SetUp() override { object = factory.CreateGameObject(); }
    void TearDown() override { factory.DestroyAllGameObjects(); }

    void StoreActions(int from, int to)
    {
        for (int k = from; k < to; ++k)
        {
            ring.Write(object->GetHandle(), Hx::Vec3(static_cast<float>(k), 0.0f, 0.0f), Hx::Vec3(1, 1, 1),
                       Hx::Mtx33::Identity());
            ring.EndAction(1);
        }
    }
    std::vector<int> Undo()
    {
        std::vector<int> restored;
        ring.Undo([&](const Vo::EditorUndoRing::Record& r)
                  { restored.push_back(static_cast<int>(r.position.x)); });
        return restored;
    }
    std::vector<int> Redo()
    {
        std::vector<int> restored;
        ring.Redo([&](const Vo::EditorUndoRing::Record& r)
                  { restored.push_back(static_cast<int>(r.position.x)); });
        return restored;
    }

    Hx::Factory_ factory;
    Hx::GameObject* object = nullptr;
    Vo::EditorUndoRing ring;
};

TEST_F(UndoRing, AnEmptyRingRestoresNothingAndKeepsItsIndex)
{
    EXPECT_TRUE(Undo().empty());
    EXPECT_TRUE(Redo().empty());
    EXPECT_EQ(ring.GetWriteIndex(), 0);
    EXPECT_EQ(ring.GetActionCounter(), 2u);
}

// 257 actions: the last overwrote slot 0, so undo reads slot 0 and then wraps back to 255;
// redo wraps forward from 255 to 0 again.
TEST_F(UndoRing, TheWriteIndexWrapsAtBothEndsOfTheRing)
{
    StoreActions(0, 257);
    EXPECT_EQ(ring.GetWriteIndex(), 1);
    EXPECT_EQ(ring.GetRecord(0).position.x, 256.0f);
    EXPECT_EQ(Undo(), std::vector<int>{256});
    EXPECT_EQ(ring.GetWriteIndex(), 0);
    EXPECT_EQ(Undo(), std::vector<int>{255});
    EXPECT_EQ(ring.GetWriteIndex(), 255);
    EXPECT_EQ(Redo(), std::vector<int>{256});
    EXPECT_EQ(ring.GetWriteIndex(), 1);
}

// After 300 actions the ring holds the last 256 (44 to 299): undoing them all stops at the
// overwritten ones instead of reading on round the ring, and redo resumes at the next one.
TEST_F(UndoRing, UndoStopsWhereTheRingHasForgotten)
{
    StoreActions(0, 300);
    int undone = 0;
    while (!Undo().empty())
        ++undone;
    EXPECT_EQ(undone, 256);
    EXPECT_EQ(ring.GetWriteIndex(), 44);
    EXPECT_EQ(Redo(), std::vector<int>{45});
}

// One action bigger than the ring (more objects selected than it holds) leaves every slot with
// the same number: undo restores each slot once and ends, and no later action lies beyond it.
TEST_F(UndoRing, AnActionThatFillsTheRingIsUndoneOnce)
{
    for (int k = 0; k < 300; ++k)
        ring.Write(object->GetHandle(), Hx::Vec3(static_cast<float>(k), 0, 0), Hx::Vec3(1, 1, 1),
                   Hx::Mtx33::Identity());
    ring.EndAction(300);
    EXPECT_EQ(Undo().size(), 256u);
    EXPECT_TRUE(Redo().empty());
}

// A record whose object is gone ends the walk: what lies beyond it is not restored.
TEST_F(UndoRing, ADeadObjectStopsUndo)
{
    Hx::GameObject* other = factory.CreateGameObject();
    ring.Write(object->GetHandle(), Hx::Vec3(1, 0, 0), Hx::Vec3(1, 1, 1), Hx::Mtx33::Identity());
    ring.Write(other->GetHandle(), Hx::Vec3(2, 0, 0), Hx::Vec3(1, 1, 1), Hx::Mtx33::Identity());
    ring.EndAction(2);
    factory.DestroyGameObject(other);
    factory.VUpdate(0.0f);
    EXPECT_TRUE(Undo().empty());
    EXPECT_EQ(ring.GetWriteIndex(), 2);
}

} // namespace
