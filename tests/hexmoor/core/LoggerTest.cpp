/*
 * Checks what the debug functions, the error box and the minidump settings do, mostly by capturing
 * standard error or output around a call and comparing the text. A GlobalLogger on a test's stack
 * is what makes Debug::Warning and Debug::Log print, so it must exist before the call. The error
 * box remembers the places it has shown, so a call that should be shown needs a file and line of
 * its own.
 */
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/core/MiniDumpSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

TEST(Logger, WarningLevelsAndFormat)
{
    // The cut lies between levels 6 and 7: 6 is the highest here that prints, while 7 and 42 give
    // no output.
    const struct
    {
        unsigned level;
        const char* expected;
    } cases[] = {
        {2, "2>car.cpp(12) : warning in function CarLogic::VUpdate : speed 3\n"},
        {6, "6>car.cpp(12) : warning in function CarLogic::VUpdate : speed 3\n"},
        {7, ""},
        {42, ""},
    };
    Debug::GlobalLogger logger;
    for (const auto& c : cases)
    {
        CaptureStderr();
        Debug::Warning(c.level, "car.cpp", 12, "CarLogic::VUpdate", "speed %d", 3);
        EXPECT_EQ(GetCapturedStderr(), c.expected) << c.level;
    }
}

TEST(Logger, SilentWithoutLogger)
{
    CaptureStderr();
    Debug::Warning(1, "a.cpp", 1, "f", "nobody hears this");
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(Logger, LogPrintsPlainText)
{
    Debug::GlobalLogger logger;
    CaptureStdout();
    Debug::Log("a.cpp", 3, "f", "loaded %s", "level1.xml");
    EXPECT_EQ(GetCapturedStdout(), "loaded level1.xml\n");
}

TEST(Logger, OverlongTextIsCut)
{
    Debug::GlobalLogger logger;
    const std::string huge(10000, 'q');
    CaptureStderr();
    Debug::Warning(1, "a.cpp", 1, "f", "%s", huge.c_str());
    const std::string out = GetCapturedStderr();
    // The 38 characters of prefix and newline come on top of the 4095 that remain of the 10000, so
    // 4133 come out.
    EXPECT_EQ(out.size(), std::string("1>a.cpp(1) : warning in function f : \n").size() + 4095);
}

TEST(ErrorBox, ComposesFileLineAndText)
{
    CaptureStderr();
    Hx::ShowErrorBox("engine.cpp", 10, nullptr);
    Hx::ShowErrorBox("engine.cpp", 11, "bad value %d", 5);
    const std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("engine.cpp(10) : No Error Message."), std::string::npos);
    EXPECT_NE(out.find("engine.cpp(11) : bad value 5"), std::string::npos);
}

TEST(ErrorBox, OnePlaceIsShownOnce)
{
    CaptureStderr();
    const bool first = Hx::ShowErrorBox("frame.cpp", 99, "every frame");
    EXPECT_NE(GetCapturedStderr().find("frame.cpp(99) : every frame"), std::string::npos);
    // Repeats stay out of the log as well as out of the box.
    CaptureStderr();
    const bool second = Hx::ShowErrorBox("frame.cpp", 99, "every frame");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST(MiniDumpSettings, Levels)
{
    Hx::MiniDumpSettings* settings = Hx::MiniDumpSettings::GetInstance();
    EXPECT_STREQ(settings->path.Text(), "MiniDump.dmp");
    settings->SetLevel(1);
    EXPECT_EQ(settings->type, 38);
    // Level 7 follows level 1 and must leave the type at 38; what it would give after level 0 is
    // not checked.
    settings->SetLevel(7);
    EXPECT_EQ(settings->type, 38);
    settings->SetLevel(0);
    EXPECT_EQ(settings->type, 65);
}

} // namespace
