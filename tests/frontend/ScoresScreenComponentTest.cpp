/*
 * Checks that the score screen component owns the row objects in its lists. The fixture puts the
 * component on a holder object and fills its lists by hand; the test then destroys rows through
 * deactivation and through the holder, running factory updates before it expects the handles to
 * read null.
 */
#include "frontend/ScoresScreenComponent.h"
#include "tests/hexmoor/ObjectWorld.h"

#include <gtest/gtest.h>

namespace
{

class ScoresScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.factory.RegisterComponent("Vo::ScoresScreenComponent", Vo::ScoresScreenComponent::ComponentId,
                                        new Hx::ComponentCreator<Vo::ScoresScreenComponent>);
        holder = world.MakeObject();
        screen = static_cast<Vo::ScoresScreenComponent*>(
            holder->AddComponent(Vo::ScoresScreenComponent::ComponentId));
        holder->Initialize(0);
    }

    // Returns a handle, not a pointer, so a test can still ask about the row after its
    // destruction.
    Hx::GameObjectHandle Row(int list, const char* name = nullptr)
    {
        Hx::GameObject* row = world.MakeObject();
        row->Initialize(0);
        if (name)
            row->NameObject(name);
        screen->rows[list].push_back(row->GetHandle());
        return row->GetHandle();
    }

    ObjectWorld world;
    Hx::GameObject* holder = nullptr;
    Vo::ScoresScreenComponent* screen = nullptr;
};

// Deactivation destroys the rows of all three lists, names released, and a row destroyed
// elsewhere first only leaves its list; rows added later go with the component.
TEST_F(ScoresScreen, DeactivationAndDestructionDestroyEveryRow)
{
    EXPECT_EQ(screen->firstValue, 0);
    EXPECT_EQ(screen->secondValue, 1);
    const Hx::GameObjectHandle a = Row(0, "row_a");
    const Hx::GameObjectHandle b = Row(1);
    const Hx::GameObjectHandle gone = Row(2);
    const Hx::GameObjectHandle c = Row(2);
    // The test itself never takes this row out of rows[2], so deactivation has to cope with one
    // destroyed beforehand.
    gone.getNonConst()->Destroy();
    world.factory.VUpdate(0.0f);
    ASSERT_EQ(gone.getNonConst(), nullptr);

    screen->VOnDeactivate();
    // Looked up before the next update: the name must be free as soon as deactivation returns.
    EXPECT_EQ(world.factory.GetGameObject("row_a"), nullptr);
    world.factory.VUpdate(0.0f);
    for (const Hx::GameObjectHandle& row : {a, b, c})
        EXPECT_EQ(row.getNonConst(), nullptr);
    for (const auto& list : screen->rows)
        EXPECT_TRUE(list.empty());
    // Repeating it on empty lists must do no harm.
    screen->VOnDeactivate();

    const Hx::GameObjectHandle late = Row(1);
    holder->Destroy();
    world.factory.VUpdate(0.0f);
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(late.getNonConst(), nullptr);
}

} // namespace
