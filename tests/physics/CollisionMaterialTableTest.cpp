/*
 * Tests of the table that turns a materials file into named entries with restitution, friction and
 * two 16-bit masks, layer and collides. Small files written for a test, or the shipped one, are
 * loaded and then looked up by name. A lookup that finds nothing gives the built-in default entry,
 * so the results are usable even without a file. Two materials pair when either one's collides
 * mask holds a layer of the other.
 */
#include "physics/CollisionMaterialTable.h"
#include "hexmoor/core/GlobalLogger.h"
#include "physics/PhysicsManager_.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

// A materials file of the test's own in the temporary folder.
class MaterialFile
{
public:
    explicit MaterialFile(const std::string& text)
        // The process id keeps the cases that ctest runs side by side apart.
        : path((std::filesystem::temp_directory_path() /
                ("materials_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".xml"))
                   .string())
    {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before a table opens the file.
        std::ofstream(path) << text;
    }
    // The file lasts as long as this object, which must therefore still be alive when the table
    // loads it.
    ~MaterialFile() { std::remove(path.c_str()); }
    const char* Path() const { return path.c_str(); }

private:
    // Counted up before use, so several files in one process get different names.
    static inline int serial = 0;
    std::string path;
};

// The null check returns from this helper alone; the calling test goes on afterwards.
void ExpectMaterial(const Vo::CollisionMaterial* m, float restitution, float friction, uint16_t layer,
                    uint16_t collides)
{
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->Restitution, restitution);
    EXPECT_FLOAT_EQ(m->Friction, friction);
    EXPECT_EQ(m->Layer, layer);
    EXPECT_EQ(m->Collides, collides);
}

TEST(CollisionMaterialTable, MaskStringsReadDigitsFromTheLeft)
{
    // The leftmost digit is bit 0: "1001" sets bits 0 and 3, 1 + 8 = 9. Spaces and letters take up
    // no place, so "x1y0z1" reads as "101". Digits after the sixteenth are dropped, which is why a
    // 1 in seventeenth place gives 0.
    const struct
    {
        const char* text;
        uint16_t mask;
    } cases[] = {{"", 0},
                 {"1", 1},
                 {"01", 2},
                 {"0 1", 2},
                 {"1001", 9},
                 {"101", 5},
                 {"1 0 1", 5},
                 {"0", 0},
                 {"x1y0z1", 5},
                 {"00000000000000001", 0},
                 {"11111111111111111111", 0xFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(Vo::CollisionMaterialTable::ParseCollisionMask(c.text), c.mask) << '"' << c.text << '"';
}

TEST(CollisionMaterialTable, WithoutTheFileEverythingIsDefault)
{
    Vo::CollisionMaterialTable table;
    table.LoadCollisionMaterials("no/such/CollisionMaterials.xml");
    // The one entry is the built-in default, present whether or not a file could be read.
    EXPECT_EQ(table.GetCount(), 1u);
    ExpectMaterial(table.FindCollisionMaterial("Default"), 0.3f, 0.5f, 1, 1);
    EXPECT_EQ(table.FindCollisionMaterial(""), table.GetDefaultMaterial());
    EXPECT_EQ(table.FindCollisionMaterial("Ice"), table.GetDefaultMaterial());
    EXPECT_TRUE(Vo::CollisionMaterial::Pairs(*table.GetDefaultMaterial(), *table.GetDefaultMaterial()));

    // Well-formed, but its root is a single value and not a list of materials, so nothing is
    // added.
    MaterialFile notAMap("<Float name=\"Ice\" value=\"1\" />\n");
    table.LoadCollisionMaterials(notAMap.Path());
    EXPECT_EQ(table.GetCount(), 1u);
}

TEST(CollisionMaterialTable, ShippedFileThroughThePathResolver)
{
    // The game's own name, with the backslash of the original platform.
    Vo::CollisionMaterialTable table;
    // Called without an argument, so the table's own default file name is used.
    table.LoadCollisionMaterials();
    ExpectMaterial(table.FindCollisionMaterial("Ice"), 0.05f, 0.02f, 1, 1);
    const Vo::CollisionMaterial& debris = *table.FindCollisionMaterial("Debris");
    const Vo::CollisionMaterial& road = *table.FindCollisionMaterial("Road");
    const Vo::CollisionMaterial& ghost = *table.FindCollisionMaterial("Ghost");
    ExpectMaterial(&debris, 0.3f, 0.6f, 2, 1);
    // One-sided interest is enough: debris seeks the road's layer, the road not debris's.
    EXPECT_TRUE(Vo::CollisionMaterial::Pairs(debris, road));
    EXPECT_TRUE(Vo::CollisionMaterial::Pairs(road, debris));
    // Debris is on layer 2 and seeks layer 1, so two pieces of it have no interest in each other:
    // 2 & 1 = 0.
    EXPECT_FALSE(Vo::CollisionMaterial::Pairs(debris, debris));
    EXPECT_FALSE(Vo::CollisionMaterial::Pairs(ghost, road));
    // The ghost does have a layer; it is the masks not meeting that keeps it from pairing.
    EXPECT_NE(ghost.Layer, 0);
}

TEST(CollisionMaterialTable, FileEntriesAsTheTableReadsThem)
{
    MaterialFile file(R"(<?xml version="1.0" ?>
<CollisionMaterials>
  <Material name="Default"><Float name="Friction" value="9" /></Material>
  <Material name="Slick"><Float name="Restitution" value="0.7" /><String name="Layer">01</String></Material>
  <Material name="Slick"><Float name="Restitution" value="0.1" /></Material>
  <Float name="Bare" value="3" />
  <Material name="NeverPairs"><String name="Layer">0</String><String name="Collides">0</String></Material>
  <Material name="Partial"><String name="Layer">1</String><String name="Collides">0</String></Material>
</CollisionMaterials>
)");
    Vo::CollisionMaterialTable table;
    table.LoadCollisionMaterials(file.Path());
    // The built-in default and the file's six entries. An entry whose name is already taken still
    // uses up a place.
    EXPECT_EQ(table.GetCount(), 7u);
    // The built-in entry comes first, so the file's own "Default" with its friction of 9 is not
    // the one found.
    ExpectMaterial(table.FindCollisionMaterial("Default"), 0.3f, 0.5f, 1, 1);
    // The first of two equal names keeps it; an entry without "Friction" has none.
    ExpectMaterial(table.FindCollisionMaterial("Slick"), 0.7f, 0.0f, 2, 0);
    // An element of another type still makes an entry if it has a name; with nothing to read
    // inside it, all values are 0.
    ExpectMaterial(table.FindCollisionMaterial("Bare"), 0.0f, 0.0f, 0, 0);
    const Vo::CollisionMaterial& defaults = *table.GetDefaultMaterial();
    // Slick's layer "01" is 2, which the default's collides mask of 1 does not hold, and Slick
    // itself seeks nothing.
    EXPECT_FALSE(Vo::CollisionMaterial::Pairs(*table.FindCollisionMaterial("Slick"), defaults));
    EXPECT_FALSE(Vo::CollisionMaterial::Pairs(*table.FindCollisionMaterial("NeverPairs"), defaults));
    // Partial seeks nothing either, but its layer 1 is one the default seeks, and one side is
    // enough.
    EXPECT_TRUE(Vo::CollisionMaterial::Pairs(*table.FindCollisionMaterial("Partial"), defaults));
}

TEST(CollisionMaterialTable, TooManyMaterialsAreCutShortAndNothingMoves)
{
    std::string text = "<CollisionMaterials>\n";
    for (int i = 0; i < 300; ++i)
        text += "<Material name=\"M" + std::to_string(i) + "\"><Float name=\"Friction\" value=\"" +
                std::to_string(i) + "\" /></Material>\n";
    text += "</CollisionMaterials>\n";
    MaterialFile file(text);
    Vo::CollisionMaterialTable table;
    Debug::GlobalLogger logger;
    testing::internal::CaptureStderr();
    table.LoadCollisionMaterials(file.Path());
    const std::string report = testing::internal::GetCapturedStderr();
    // The report names the first material that found no room.
    EXPECT_NE(report.find("\"M255\""), std::string::npos) << report;
    EXPECT_EQ(table.GetCount(), Vo::CollisionMaterialTable::Capacity);
    const Vo::CollisionMaterial* first = table.FindCollisionMaterial("M0");
    const Vo::CollisionMaterial* last = table.FindCollisionMaterial("M254");
    // The last one that fitted was read in full and not cut off halfway.
    EXPECT_FLOAT_EQ(last->Friction, 254.0f);
    EXPECT_EQ(table.FindCollisionMaterial("M255"), table.GetDefaultMaterial());
    EXPECT_EQ(table.GetDefaultMaterial() + 1, first);
    // The default takes place 0, M0 place 1 and M254 place 255. The entries lie in one unbroken
    // run, which matters because colliders hold pointers to them.
    EXPECT_EQ(first + 254, last);
}

TEST(CollisionMaterialTable, PhysicsSystemLoadsThemAtInitialisation)
{
    Vo::PhysicsManager_ physics;
    // Before initialisation "Ice" is not known and gives the default's 0.5. A pointer taken now
    // would go on meaning the default, so materials have to be looked up after VInitialize.
    EXPECT_FLOAT_EQ(physics.FindCollisionMaterial("Ice")->Friction, 0.5f);
    physics.VInitialize();
    EXPECT_FLOAT_EQ(physics.FindCollisionMaterial("Ice")->Friction, 0.02f);
}

} // namespace
