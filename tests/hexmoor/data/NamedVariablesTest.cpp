/*
 * Checks the store of named variables, which keep a text together with integer and float readings
 * of it. The tests share the single store from GetInstance(), so the fixture empties it before and
 * after each one. A variable is made by GetOrCreate() with a default text, then written as text or
 * float, and its readings must follow. Later tests cover lookup by name, clearing, and the flags
 * that refuse writes.
 */
#include "hexmoor/data/NamedVariables.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

class NamedVariablesTest : public ::testing::Test
{
protected:
    void SetUp() override { store->Clear(); }
    void TearDown() override
    {
        // The mode belongs to the shared store, so leaving it on would let developer-only writes
        // succeed in later tests.
        store->SetDeveloperMode(false);
        store->Clear();
    }

    Hx::NamedVariables* store = Hx::NamedVariables::GetInstance();
};

TEST_F(NamedVariablesTest, TextAndViewsStayInStep)
{
    // The readings take the number at the start of the text: "12abc" gives 12 and "false" gives 0.
    // The integer is cut towards zero, so -7.9 gives -7.
    const struct
    {
        const char* text;
        int integer;
        float real;
    } cases[] = {
        {"1", 1, 1.0f}, {"0.25", 0, 0.25f}, {"false", 0, 0.0f}, {"-7.9", -7, -7.9f}, {"12abc", 12, 12.0f},
    };
    // One variable serves all cases, so a reading left over from the previous text would show.
    Hx::NamedVariable* variable = store->GetOrCreate("In Story Mode", "0");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        variable->SetText(c.text);
        EXPECT_STREQ(variable->GetText().CStr(), c.text);
        EXPECT_EQ(variable->GetInt(), c.integer);
        EXPECT_FLOAT_EQ(variable->GetFloat(), c.real);
    }
}

TEST_F(NamedVariablesTest, SetFloatWritesWholeNumbersWithoutDecimals)
{
    // Whole numbers are written without a point, others with six decimals. The integer reading is
    // cut, not rounded: -3.5 gives -3.
    const struct
    {
        float value;
        const char* text;
        int integer;
    } cases[] = {{2.0f, "2", 2}, {0.75f, "0.750000", 0}, {-3.5f, "-3.500000", -3}};
    Hx::NamedVariable* variable = store->GetOrCreate("AutogenDifficulty", "1");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(variable->SetFloat(c.value));
        EXPECT_STREQ(variable->GetText().CStr(), c.text);
        EXPECT_EQ(variable->GetInt(), c.integer);
        EXPECT_FLOAT_EQ(variable->GetFloat(), c.value);
    }
}

TEST_F(NamedVariablesTest, DefaultAppliesOnlyAtCreation)
{
    Hx::NamedVariable* first = store->GetOrCreate("Ghosts Enabled", "5");
    // The name exists already, so the same variable comes back and "7" is ignored, both as text
    // and as default.
    Hx::NamedVariable* second = store->GetOrCreate("Ghosts Enabled", "7");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second->GetText().CStr(), "5");
    EXPECT_EQ(second->GetInt(), 5);
    EXPECT_STREQ(second->GetDefault().CStr(), "5");
    EXPECT_EQ(second->GetFlags(), 0);
    EXPECT_STREQ(second->GetName().CStr(), "Ghosts Enabled");
}

TEST_F(NamedVariablesTest, NamesMatchAsWholeTexts)
{
    Hx::NamedVariable* variable = store->GetOrCreate("EditorMode", "0");
    EXPECT_EQ(store->Find("EditorMode"), variable);
    // Case and a trailing space both count in a name. A null name finds nothing and creates
    // nothing.
    EXPECT_EQ(store->Find("editormode"), nullptr);
    EXPECT_EQ(store->Find("EditorMode "), nullptr);
    EXPECT_EQ(store->Find(nullptr), nullptr);
    EXPECT_EQ(store->GetOrCreate(nullptr, "1"), nullptr);
}

TEST_F(NamedVariablesTest, ClearForgetsEveryVariable)
{
    for (int i = 0; i < 100; ++i)
        store->GetOrCreate(("Variable " + std::to_string(i)).c_str(), "x")->SetText("changed");
    store->Clear();
    EXPECT_EQ(store->Find("Variable 5"), nullptr);
    Hx::NamedVariable* again = store->GetOrCreate("Variable 5", "fresh");
    EXPECT_STREQ(again->GetText().CStr(), "fresh");
    // Variable 5 is the one made again after clearing, so the other 99 must stay unknown.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(store->Find(("Variable " + std::to_string(i)).c_str()) != nullptr, i == 5);
}

TEST_F(NamedVariablesTest, FlagsGuardWrites)
{
    Hx::NamedVariable* developerOnly = store->GetOrCreate("Editor Enabled", "0");
    developerOnly->SetFlags(Hx::NamedVariable::Flag_DeveloperOnly);
    developerOnly->SetText("1");
    // SetFloat() reports a refused write by returning false, while a refused SetText() shows just
    // in the unchanged text.
    EXPECT_FALSE(developerOnly->SetFloat(3.0f));
    EXPECT_STREQ(developerOnly->GetText().CStr(), "0");
    store->SetDeveloperMode(true);
    developerOnly->SetText("1");
    EXPECT_EQ(developerOnly->GetInt(), 1);

    Hx::NamedVariable* readOnly = store->GetOrCreate("IsRealFinish", "0");
    // Developer mode is still on here, which shows that it does not lift the read-only flag.
    readOnly->SetFlags(Hx::NamedVariable::Flag_ReadOnly);
    readOnly->SetText("1");
    EXPECT_FALSE(readOnly->SetFloat(1.0f));
    EXPECT_STREQ(readOnly->GetText().CStr(), "0");
    EXPECT_EQ(readOnly->GetInt(), 0);

    Hx::NamedVariable* noDefault = store->GetOrCreate("UpdateGetUrl", "none");
    noDefault->SetFlags(Hx::NamedVariable::Flag_NoDefault);
    noDefault->SetText("http://example.invalid/");
    // With this flag set, capturing must leave the default at "none" although a new text was
    // written before.
    noDefault->CaptureDefault();
    EXPECT_STREQ(noDefault->GetDefault().CStr(), "none");
}

TEST_F(NamedVariablesTest, NullTextReadsAsEmpty)
{
    Hx::NamedVariable* variable = store->GetOrCreate("LastSavedGhostFilename", nullptr);
    EXPECT_STREQ(variable->GetText().CStr(), "");
    EXPECT_EQ(variable->GetInt(), 0);
    // Writes a number first, so that the null text has to reset the integer reading and not just
    // the text.
    variable->SetText("3");
    variable->SetText(nullptr);
    EXPECT_EQ(variable->GetInt(), 0);
}

} // namespace
