#include "hexmoor/objects/IntrusiveList.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

struct Item
{
    explicit Item(int v) : value(v) {}
    int value;
    Hx::IntrusiveLink<Item> link;
};

using ItemList = Hx::IntrusiveList<Item, &Item::link>;

std::vector<int> Values(const ItemList& list)
{
    std::vector<int> values;
    for (Item* item : list)
        values.push_back(item->value);
    return values;
}

TEST(IntrusiveList, AppendRemoveAndShareBetweenCopies)
{
    Item a(1), b(2), c(3);
    ItemList list;
    list.PushBack(&a);
    list.PushBack(&b);
    list.PushBack(&c);
    ItemList copy(list);
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3}));

    list.Remove(&b);
    EXPECT_FALSE(b.link.IsLinked());
    list.Remove(&b); // twice changes nothing
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 3}));

    // A walk that takes the next element first survives removing the current one.
    for (Item* item = list.First(); item;)
    {
        Item* next = list.Next(item);
        list.Remove(item);
        item = next;
    }
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(Values(list), std::vector<int>{});
}

TEST(IntrusiveList, ForEachSurvivesElementsLeavingAndJoining)
{
    Item a(1), b(2), c(3), d(4), e(5);
    ItemList list;
    for (Item* item : {&a, &b, &c, &d})
        list.PushBack(item);
    std::vector<int> visited;
    list.ForEach(
        [&](Item* item)
        {
            visited.push_back(item->value);
            if (item == &b)
            {
                list.Remove(&c); // the next one leaves before its turn
                list.Remove(&a); // one already visited leaves and joins again
                list.PushBack(&a);
                list.Remove(&b);   // the current one leaves
                list.PushBack(&e); // a new one joins
            }
        });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(Values(list), (std::vector<int>{4, 1, 5}));

    // Nested walks keep their own place.
    visited.clear();
    list.ForEach(
        [&](Item* outer)
        {
            if (outer == &d)
                list.ForEach(
                    [&](Item* inner)
                    {
                        if (inner == &a)
                            list.Remove(&a);
                    });
            visited.push_back(outer->value);
        });
    EXPECT_EQ(visited, (std::vector<int>{4, 5}));

    // One that the last element appends is visited too.
    Item f(6);
    visited.clear();
    list.ForEach(
        [&](Item* item)
        {
            visited.push_back(item->value);
            if (item == &e)
                list.PushBack(&f);
        });
    EXPECT_EQ(visited, (std::vector<int>{4, 5, 6}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_FALSE(d.link.IsLinked());
}

} // namespace
