/*
 * Checks an intrusive list whose elements carry their own link, so the list holds plain pointers
 * to items on the test's stack. It follows one chain through two list objects, since a copied list
 * shares its elements with the source.
 */
#include "hexmoor/IntrusiveList.h"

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
    // Both removals went through list, yet the copy counts 2: the chain is shared, not duplicated.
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

} // namespace
