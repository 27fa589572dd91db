/*
 * Checks HexialValue as a node in a tree owned by a HexialDataMap: how its kind and type name
 * change, how numbers convert when read, and how lists of children and attributes are kept linked.
 * Most tests build a small tree under the Object root of an ObjectMap, change it, then walk the
 * siblings or read by name to see the result. Reads by name go through static functions that start
 * at a given value and write into the caller's variable. The last test builds a very deep and a
 * very long list, to show that size does not exhaust the stack.
 */
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/text/String.h"
#include "tests/hexmoor/TreeDump.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{

using Hx::HexialDataMap;
using Hx::HexialValue;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A map whose root is an empty Object.
struct ObjectMap
{
    ObjectMap() { root->setTypeName("Object"); }
    // Must stay declared before root: members are initialised in the order of declaration, and
    // root's initialiser calls map.getRoot().
    HexialDataMap map;
    HexialValue* root = map.getRoot();
};

TEST(HexialValue, KindFromTypeName)
{
    // Kinds are written as numbers, so renumbering them fails here. The match depends on case:
    // "Float" gives 7, while "float" falls to 2 like the unlisted tag "Vector3".
    const struct
    {
        const char* tag;
        int kind;
    } cases[] = {{"Float", 7},  {"Integer", 6}, {"String", 4},  {"Boolean", 1}, {"Null", 0},
                 {"Object", 2}, {"Array", 2},   {"Vector3", 2}, {"", 2},        {"float", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(HexialValue::kindFromTypeName(c.tag), c.kind) << c.tag;
}

TEST(HexialValue, SetTypeNameOnValuesAndAttributes)
{
    const struct
    {
        const char* tag;
        bool onAttribute;
        bool result;
        int kind;
    } cases[] = {
        {"Array", false, true, Hx::HexialArray},     {"Object", false, true, Hx::HexialObject},
        {"Vector3", false, true, Hx::HexialObject},  {"Float", false, true, Hx::HexialFloat},
        {"Vector3", true, false, Hx::HexialInteger}, {"Object", true, false, Hx::HexialInteger},
        {"String", true, true, Hx::HexialString},
    };
    for (const auto& c : cases)
    {
        ObjectMap m;
        // The attribute starts as an Integer, which is the kind it must still have after a
        // container tag is refused.
        HexialValue* value = c.onAttribute ? m.root->addFirstAttribute(Hx::HexialInteger)
                                           : m.root->appendChild(Hx::HexialNull);
        EXPECT_EQ(value->setTypeName(c.tag), c.result) << c.tag;
        EXPECT_EQ(value->getKind(), c.kind) << c.tag;
        // Holds for refused tags too: an Integer attribute given "Vector3" returns false and stays
        // an Integer, yet its type name now reads "Vector3".
        EXPECT_EQ(value->getTypeName(), c.tag);
    }
}

TEST(HexialValue, SettersRefuseContainersWithChildren)
{
    ObjectMap m;
    HexialValue* full = m.root->appendChildOfType("Object");
    full->appendChildOfType("Integer");
    // The Integer child blocks the change of kind; the value stays an Object and keeps the child.
    EXPECT_FALSE(full->setInteger(5));
    EXPECT_EQ(full->getKind(), Hx::HexialObject);
    EXPECT_TRUE(full->hasChildren());
    // The assign operations still rename a refused value.
    EXPECT_FALSE(full->assignFloat(1.0f, "speed", "Speed"));
    EXPECT_EQ(full->getName(), "speed");
    EXPECT_EQ(full->getTypeName(), "Speed");

    HexialValue* empty = m.root->appendChildOfType("Object");
    // With no children to lose, the same call turns the Object into an Integer.
    EXPECT_TRUE(empty->setInteger(5));
    EXPECT_EQ(empty->getKind(), Hx::HexialInteger);
    EXPECT_EQ(empty->getInteger(), 5);
}

TEST(HexialValue, AssignKeepsTheContentKindAndTakesTheTag)
{
    ObjectMap m;
    HexialValue* value = m.root->appendChild(Hx::HexialNull);
    // The 32 bits are stored as a signed integer, so 4294967295 reads as -1 through getInteger(),
    // and reading into an unsigned brings 4294967295 back.
    EXPECT_TRUE(value->assignUnsigned(4294967295u, "flags", "Flags"));
    EXPECT_EQ(value->getKind(), Hx::HexialInteger);
    EXPECT_EQ(value->getInteger(), -1);
    EXPECT_EQ(value->getTypeName(), "Flags");
    unsigned flags = 0;
    HexialValue::getNamed(m.root->getFirstChild(), "flags", flags);
    EXPECT_EQ(flags, 4294967295u);

    // The two null arguments differ: a null name leaves "flags" in place, while a null tag
    // replaces "Flags" with the standard name of the new kind. The double is narrowed to a float.
    EXPECT_TRUE(value->assignDouble(0.1, nullptr, nullptr));
    EXPECT_EQ(value->getKind(), Hx::HexialFloat);
    EXPECT_EQ(value->getFloat(), 0.1f);
    EXPECT_EQ(value->getName(), "flags");
    EXPECT_EQ(value->getTypeName(), "Float");
}

TEST(HexialValue, TypedReadsConvertNumbersBetweenKinds)
{
    ObjectMap m;
    m.root->appendChild(Hx::HexialNull)->assignFloat(1.0f, "f", nullptr);
    // This is 1078530011 in decimal. The read below must convert that number; taking its bits as a
    // float would give about 3.14 instead.
    m.root->appendChild(Hx::HexialNull)->assignInteger(0x40490fdb, "i", nullptr);
    m.root->appendChild(Hx::HexialNull)->assignInteger(2, "b", nullptr);
    m.root->appendChild(Hx::HexialNull)->assignString(std::string("text"), "s", nullptr);
    HexialValue* first = m.root->getFirstChild();

    int integerOfFloat = 0;
    EXPECT_TRUE(HexialValue::getNamed(first, "f", integerOfFloat));
    EXPECT_EQ(integerOfFloat, 1);
    double floatOfInteger = 0;
    HexialValue::getNamed(first, "i", floatOfInteger);
    // Even a double receives the nearest float: floats are 128 apart at this size, so 1078530011
    // arrives as 1078530048.
    EXPECT_EQ(floatOfInteger, 1078530011.0f);
    bool truth = false;
    HexialValue::getNamed(first, "b", truth);
    EXPECT_TRUE(truth);
    // A name that is found overwrites the target even when its value holds no text, unlike the
    // missing names further down.
    std::string textOfInteger = "unchanged";
    HexialValue::getNamed(first, "i", textOfInteger);
    EXPECT_EQ(textOfInteger, "");
    Hx::String engineText;
    HexialValue::getNamed(first, "s", engineText);
    EXPECT_STREQ(engineText.CStr(), "text");

    // A failed lookup must leave the caller's value alone, so callers can put a default in the
    // variable first. getAttribute also accepts a null parent.
    int missing = 42;
    EXPECT_FALSE(HexialValue::getNamed(first, "nothing", missing));
    EXPECT_FALSE(HexialValue::getAttribute(m.root, "nothing", missing));
    EXPECT_FALSE(HexialValue::getAttribute(nullptr, "nothing", missing));
    EXPECT_EQ(missing, 42);
    // A walk starts at its start value: an earlier sibling is never found.
    EXPECT_EQ(HexialValue::findByName(first->getNext(), "f"), nullptr);
}

// A Float read as a whole number is truncated towards zero and kept within the type's range;
// a whole number read as a float is the nearest float.
TEST(HexialValue, NumbersReadInTheOtherKindAreConverted)
{
    const struct
    {
        float stored;
        int asInt;
        // Negative floats go through the signed range first and then wrap: -2.75 becomes -2 and so
        // 4294967294, and -3e9 is held at -2147483648 and so 2147483648. Positive ones use the
        // full unsigned range, so 3e9 survives here but not in asInt.
        unsigned asUnsigned;
        // Truth is judged on the float, not on the truncated integer: 0.5 and NaN read as 0 but
        // are true, and -0.0 is false.
        bool asBool;
    } floats[] = {
        {2.0f, 2, 2u, true},
        {-2.75f, -2, 4294967294u, true},
        {0.5f, 0, 0u, true},
        {-0.0f, 0, 0u, false},
        {3e9f, 2147483647, 3000000000u, true},
        {-3e9f, -2147483647 - 1, 2147483648u, true},
        {1e20f, 2147483647, 4294967295u, true},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0u, true},
    };
    for (const auto& c : floats)
    {
        ObjectMap m;
        m.root->appendChild(Hx::HexialNull)->assignFloat(c.stored, "x", nullptr);
        // The starting values differ from the expected ones, so a read that writes nothing fails
        // the checks.
        int asInt = 99;
        unsigned asUnsigned = 99;
        bool asBool = !c.asBool;
        HexialValue::getNamed(m.root->getFirstChild(), "x", asInt);
        HexialValue::getNamed(m.root->getFirstChild(), "x", asUnsigned);
        HexialValue::getNamed(m.root->getFirstChild(), "x", asBool);
        EXPECT_EQ(asInt, c.asInt) << c.stored;
        EXPECT_EQ(asUnsigned, c.asUnsigned) << c.stored;
        EXPECT_EQ(asBool, c.asBool) << c.stored;
    }

    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it lies halfway between
    // two floats and goes to the even one, 16777216.
    const struct
    {
        int stored;
        float asFloat;
    } integers[] = {{2, 2.0f}, {-7, -7.0f}, {16777217, 16777216.0f}, {-1, -1.0f}};
    for (const auto& c : integers)
    {
        ObjectMap m;
        m.root->appendChild(Hx::HexialNull)->assignInteger(c.stored, "x", nullptr);
        float asFloat = 99.0f;
        double asDouble = 99.0;
        HexialValue::getNamed(m.root->getFirstChild(), "x", asFloat);
        HexialValue::getNamed(m.root->getFirstChild(), "x", asDouble);
        EXPECT_EQ(asFloat, c.asFloat) << c.stored;
        // A double could hold 16777217 exactly, but the read passes through float and gives
        // 16777216 as well.
        EXPECT_EQ(asDouble, static_cast<double>(c.asFloat)) << c.stored;
        EXPECT_EQ(m.root->getFirstChild()->getFloat(), c.asFloat) << c.stored;
    }
}

TEST(HexialValue, ReadNextStepsAndReportsTheEnd)
{
    Debug::GlobalLogger logger;
    ObjectMap m;
    m.root->appendChild(Hx::HexialNull)->setFloat(1.5f);
    m.root->appendChild(Hx::HexialNull)->setInteger(7);
    HexialValue* cursor = m.root->getFirstChild();
    float x = 0;
    int n = 0;
    EXPECT_TRUE(HexialValue::readNext(cursor, x));
    EXPECT_TRUE(HexialValue::readNext(cursor, n));
    // Reading the last value leaves the cursor null, which is the state the failing read below
    // starts from.
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(n, 7);

    // Capturing covers just the failing read, so the text found in the report comes from that
    // call.
    CaptureStderr();
    double untouched = 9.0;
    EXPECT_FALSE(HexialValue::readNext(cursor, untouched));
    const std::string report = GetCapturedStderr();
    EXPECT_EQ(untouched, 9.0);
    EXPECT_NE(report.find("3>"), std::string::npos);
    EXPECT_NE(report.find("Hx::HexialValue::readNext"), std::string::npos);
}

TEST(HexialValue, WriteNextAssignsAndMovesToANewValue)
{
    ObjectMap m;
    HexialValue* cursor = m.root->appendChild(Hx::HexialFloat);
    EXPECT_TRUE(HexialValue::writeNext(cursor, 2.5f, "speed"));
    EXPECT_TRUE(HexialValue::writeNext(cursor, std::string("fast"), "mode"));
    // Two writes leave three values, because a write also adds the value that the next one will
    // fill. The last is still unnamed and has kind 4, like the String before it. 40200000 is 2.5
    // as float bits.
    EXPECT_EQ(DumpTree(m.root->getFirstChild()), "kind 7 <Float> name [speed] bits 40200000 text []\n"
                                                 "kind 4 <String> name [mode] bits 00000000 text [fast]\n"
                                                 "kind 4 <> name [(Unnamed)] bits 00000000 text []\n");
    EXPECT_EQ(cursor, m.root->getFirstChild()->getNext()->getNext());
}

TEST(HexialValue, RemovingAContainerSplicesItsChildren)
{
    ObjectMap m;
    HexialValue* a = m.root->appendChildOfType("A");
    a->appendChildOfType("B");
    a->appendChildOfType("C");
    m.root->appendChildOfType("D");
    a->remove();
    std::string order;
    for (HexialValue* child = m.root->getFirstChild(); child; child = child->getNext())
    {
        order += child->getTypeName();
        // The spliced children must point at the root now, not at the container that has gone.
        EXPECT_EQ(child->getParent(), m.root);
    }
    EXPECT_EQ(order, "BCD");
    // B has become the head of the list, so its link back must be null.
    EXPECT_EQ(m.root->getFirstChild()->getPrevious(), nullptr);
}

// Appending goes after the list's end whatever changed the list before: each step leaves the
// children in the order given, and the next append lands last.
TEST(HexialValue, AppendingFollowsTheEndThroughEveryChange)
{
    ObjectMap m;
    const auto order = [&]
    {
        std::string text;
        for (HexialValue* child = m.root->getFirstChild(); child; child = child->getNext())
            text += child->getTypeName();
        return text;
    };
    const auto append = [&](const char* tag) { m.root->appendChildOfType(tag); };
    // Prepending to an empty list must also set its end, or the append of B would not land after
    // A.
    m.root->prependChildOfType("A");
    append("B");
    EXPECT_EQ(order(), "AB");
    // Removes B, the last child, so the end has to move back to A.
    m.root->getFirstChild()->getNext()->remove();
    append("C");
    EXPECT_EQ(order(), "AC");
    // Inserting D after the last child makes D the new end.
    m.root->getFirstChild()->getNext()->insertAfterOfType("D");
    append("E");
    EXPECT_EQ(order(), "ACDE");
    // The fourth child, E. Removing it puts F and G in its place, so the end must become G and not
    // the freed E.
    HexialValue* last = m.root->getFirstChild()->getNext()->getNext()->getNext();
    last->appendChildOfType("F");
    last->appendChildOfType("G");
    last->remove();
    append("H");
    EXPECT_EQ(order(), "ACDFGH");
    m.root->clearChildren();
    append("I");
    append("J");
    EXPECT_EQ(order(), "IJ");
    // Emptying the list one value at a time must reset the end just as clearChildren() does.
    m.root->getFirstChild()->remove();
    m.root->getFirstChild()->remove();
    append("K");
    EXPECT_EQ(order(), "K");
}

TEST(HexialValue, RemovingTheOnlyRootPromotesItsFirstChild)
{
    ObjectMap m;
    m.root->appendChildOfType("First");
    m.root->appendChildOfType("Second");
    // m.root refers to the removed value from here on, so the checks ask the map for its root
    // again. The second child stays as a sibling of the new root.
    m.root->remove();
    ASSERT_NE(m.map.getRoot(), nullptr);
    EXPECT_EQ(m.map.getRoot()->getTypeName(), "First");
    EXPECT_EQ(m.map.getRoot()->getParent(), nullptr);
    EXPECT_EQ(m.map.getRoot()->getNext()->getTypeName(), "Second");
}

TEST(HexialValue, AttributeLists)
{
    ObjectMap m;
    HexialValue* first = m.root->appendAttribute(Hx::HexialFloat);
    first->setName("first");
    m.root->appendAttribute(Hx::HexialInteger)->setName("second");
    // HexialKindOfThis takes the kind of the value inserted after, here Float. The new one is an
    // attribute too, and the list now runs first, third, second.
    HexialValue* third = first->insertAfter(Hx::HexialKindOfThis);
    EXPECT_TRUE(third->isAttribute());
    EXPECT_EQ(third->getKind(), Hx::HexialFloat);
    // An attribute cannot be a container, so asking for an Object gives a Null attribute at the
    // head of the list.
    EXPECT_EQ(m.root->addFirstAttribute(Hx::HexialObject)->getKind(), Hx::HexialNull);
    // Attributes cannot have attributes of their own; the request gives null.
    EXPECT_EQ(first->addFirstAttribute(Hx::HexialInteger), nullptr);

    // Removes the Null attribute added above, which makes first the head again.
    m.root->getFirstAttribute()->remove();
    EXPECT_EQ(m.root->getFirstAttribute(), first);
    first->destroy();
    EXPECT_EQ(m.root->getFirstAttribute(), third);
    m.root->removeAttributes();
    EXPECT_EQ(m.root->getFirstAttribute(), nullptr);
}

TEST(HexialValue, ChildrenOfTypeAndClearing)
{
    ObjectMap m;
    HexialValue* number = m.root->appendChildOfType("Integer");
    // A number is not turned into a container to take a child; the call returns null, so callers
    // must check it.
    EXPECT_EQ(number->appendChildOfType("Vector4"), nullptr);
    EXPECT_FALSE(number->hasChildren());

    HexialValue* fresh = m.root->appendChild(Hx::HexialNull);
    // A Null value, unlike a number, becomes an Object when it gets its first child.
    HexialValue* names = fresh->appendChildOfType("Names");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(fresh->getKind(), Hx::HexialObject);
    EXPECT_EQ(names->getKind(), Hx::HexialObject);
    EXPECT_EQ(fresh->prependChildOfType("Float")->getKind(), Hx::HexialFloat);
    EXPECT_EQ(fresh->getFirstChild()->getNext(), names);
    EXPECT_EQ(fresh->findChildByTypeName("Names"), names);
    EXPECT_EQ(number->findChildByTypeName("Names"), nullptr);

    fresh->clearChildren();
    EXPECT_EQ(fresh->getKind(), Hx::HexialObject);
    EXPECT_FALSE(fresh->hasChildren());
    number->setInteger(9);
    // On a value that is no container the call resets the content, so the 9 becomes 0.
    number->clearChildren();
    EXPECT_EQ(number->getInteger(), 0);
}

// Outside data can make lists and nesting of any size: freeing and printing must not recurse.
TEST(HexialValue, LongAndDeepTreesAreFreedAndPrintedWithoutRecursion)
{
    // Held by pointer so that the map can be freed at a chosen point, after printing.
    auto map = std::make_unique<HexialDataMap>();
    HexialValue* value = map->getRoot();
    value->setTypeName("Object");
    // Each pass goes one level down, which gives a chain 200000 deep. One stack frame per level
    // would be likely to overflow the stack.
    for (int i = 0; i < 200000; ++i)
        value = value->appendChildOfType("e");
    HexialValue* wide = map->getRoot()->appendChildOfType("Object");
    HexialValue* last = wide->appendChildOfType("Integer");
    // Adds siblings after the last one, for a list of 200001 integers side by side.
    for (int i = 0; i < 200000; ++i)
        last = last->insertAfterOfType("Integer");

    struct Sink
    {
        // Stands in for a printf-like output function. It counts calls, not characters, through
        // the context pointer.
        static int Count(void* context, const char*, ...)
        {
            ++*static_cast<long*>(context);
            return 1;
        }
    };
    long pieces = 0;
    HexialValue::printXml(&Sink::Count, &pieces, map->getRoot(), 0);
    // The tree holds just over 400000 values, so the bound asks for about two calls per value and
    // shows that neither the deep nor the long part was cut short.
    EXPECT_GT(pieces, 800000);
    map.reset();
}

} // namespace
