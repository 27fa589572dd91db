/*
 * Checks the linked list of constant records that the engine holds from program start and that can
 * be published as Lua globals. A record enters the list at its head when it is constructed and
 * leaves it when it is destroyed. The tests walk from First() through Next(), tell the kinds of
 * record apart by their concrete type, and publish them all into a new Lua state.
 */
#include "hexmoor/meta/ConstantType.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/objects/ComponentTypes.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using InputRecord = Hx::ConstantType<Hx::InputKeyEnumeration>;
using ComponentIdRecord = Hx::ConstantType<Hx::ComponentID>;

TEST(ConstantType, TheEngineRecordsItsConstantsAtProgramStart)
{
    std::vector<std::pair<std::string, int>> inputs;
    std::map<std::string, int> componentIds;
    for (const Hx::IConstantType* record = Hx::IConstantType::First(); record; record = record->Next())
    {
        // Both kinds of record share one list. Inputs are put in at the front, which reverses the
        // newest-first order, while the ids go into a map because their order is not checked.
        if (const auto* input = dynamic_cast<const InputRecord*>(record))
            inputs.insert(inputs.begin(), {input->GetName(), input->GetValue()});
        else if (const auto* id = dynamic_cast<const ComponentIdRecord*>(record))
            componentIds[id->GetName()] = id->GetValue();
    }

    // The list runs newest first, so turned round it is the published order, where every
    // input constant but key_ACCEPT has its record.
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 0; i < Hx::InputKeyConstantCount; ++i)
        if (std::string(Hx::InputKeyConstants[i].name) != "key_ACCEPT")
            expected.emplace_back(Hx::InputKeyConstants[i].name, Hx::InputKeyConstants[i].value);
    // The fixed count catches a table that loses entries; without it, table and records could
    // shrink together and still match.
    ASSERT_EQ(expected.size(), 306u);
    EXPECT_EQ(inputs, expected);

    const std::map<std::string, int> engineIds = {{"CID_Transform", 0}, {"CID_Logic", 1},
                                                  {"CID_LuaLogic", 2},  {"CID_GameObjectSpawner", 3},
                                                  {"CID_Group", 4},     {"CID_Total", 171}};
    EXPECT_EQ(componentIds, engineIds);
    EXPECT_EQ(Hx::ComponentTypes[0].id, Hx::CID_Transform); // the ids' records come with this table
}

// Gives -1 for a global that is unset or not a number, which works as long as no expected constant
// is -1. The pop leaves the Lua stack as it was.
double GlobalNumber(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
    lua_pop(L, 1);
    return value;
}

TEST(ConstantType, PublishSetsTheGlobalOfTheName)
{
    lua_State* L = luaL_newstate();
    for (const Hx::IConstantType* record = Hx::IConstantType::First(); record; record = record->Next())
        record->Publish(L);

    const std::pair<const char*, double> globals[] = {
        {"key_NOTAKEY", 0},
        {"key_SPACE", 32},
        {"key_HANGUL", 21},
        {"key_KANJI", 25},
        {"xpad2_DPAD_U", 289},
        {"xpad4_LAST", 360},
        {"xpad_OFFSET", 24},
        {"mouse3d_TRANS_Z_N", 393},
        {"INPUT_KEY_BUFFER_SIZE", 394},
        {"CID_GameObjectSpawner", 3},
        {"CID_Total", 171},
        // Not recorded: key_ACCEPT, and the ids that only scripts name.
        {"key_ACCEPT", -1},
        {"CID_Body", -1},
        {"CID_Light", -1}};
    for (const auto& [name, value] : globals)
        EXPECT_EQ(GlobalNumber(L, name), value) << name;
    lua_close(L);
}

TEST(ConstantType, ARecordThatGoesLeavesTheList)
{
    // The engine's own records are already in the list, so the test compares with the head it
    // found and not with null.
    const Hx::IConstantType* first = Hx::IConstantType::First();
    {
        // Allocated by hand so that it can go while newer, which was added after it, is still in
        // the list.
        auto* older = new Hx::ConstantType<int>("older", 1);
        const Hx::ConstantType<int> newer("newer", 2);
        EXPECT_EQ(Hx::IConstantType::First(), &newer);
        EXPECT_EQ(newer.Next(), older);
        delete older; // from the middle of the list
        EXPECT_EQ(Hx::IConstantType::First(), &newer);
        EXPECT_EQ(newer.Next(), first);
    }
    EXPECT_EQ(Hx::IConstantType::First(), first);
}

} // namespace
