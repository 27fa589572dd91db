#include "levels/DroppedMeshDescription.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

// The template's name is replaced everywhere, also where the new name contains it; an existing
// description is kept; a missing template or folder writes nothing and says which file failed.
TEST(DroppedMeshDescription, WritesOnceFromTheTemplateAndReportsWhatFails)
{
    TempFolder folder;
    std::filesystem::create_directories("Objects");
    std::ofstream("Objects/Stub.xml") << "<B name=\"Stub\"><M>Stub.msh</M></B>";

    testing::internal::CaptureStdout();
    EXPECT_EQ(Vo::DroppedMeshDescription::Write("Objects/", "Stub", "StubStub"), "Objects/StubStub.xml");
    EXPECT_EQ(ReadFile("Objects/StubStub.xml"), "<B name=\"StubStub\"><M>StubStub.msh</M></B>");
    std::ofstream("Objects/StubStub.xml") << "mine";
    Vo::DroppedMeshDescription::Write("Objects/", "Stub", "StubStub");
    EXPECT_EQ(ReadFile("Objects/StubStub.xml"), "mine");
    Vo::DroppedMeshDescription::Write("Objects/", "Missing", "box");
    Vo::DroppedMeshDescription::Write("Nowhere/", "Stub", "box");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "saved: Objects/StubStub.xml\n"
                                                      "failed to open: Objects/Missing.xml\n"
                                                      "failed to open: Nowhere/Stub.xml\n");
    EXPECT_FALSE(std::filesystem::exists("Objects/box.xml"));
}

} // namespace
