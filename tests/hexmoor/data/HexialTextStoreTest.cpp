#include "hexmoor/data/HexialTextStore.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using Hx::HexialDataMap;

#ifdef TARVIC_SANITIZE
// A byte read through a pointer the store may have taken back; volatile, so the read happens.
char Touch(const char* text)
{
    return *static_cast<const volatile char*>(text);
}
#endif

// Under AddressSanitizer a text the store has taken back reads as a report, as a freed
// std::string's characters would: the block a written text was given back, every block of a
// map that has gone (kept for the next map), and the unused rest of a block.
TEST(HexialTextStore, StaleViewsAreReportedUnderAddressSanitizer)
{
#ifndef TARVIC_SANITIZE
    GTEST_SKIP() << "only the sanitizer build marks memory the store holds no text in";
#else
    const struct
    {
        const char* what;
        std::function<void()> read;
    } cases[] = {
        {"a name read from a file, after its map has gone",
         []
         {
             HexialDataMap* map = HexialDataMap::parseXmlFromBuffer("<Crate name=\"kept\"/>");
             const char* name = map->getRoot()->getName().c_str();
             delete map;
             Touch(name);
         }},
        {"a written name, after a longer one has taken its place",
         []
         {
             HexialDataMap map;
             Hx::HexialValue* value = map.getRoot()->appendChildOfType("Crate");
             value->setName("short");
             const char* name = value->getName().c_str();
             value->setName("a name too long for the first block");
             Touch(name);
         }},
        {"a written name, after its map has gone",
         []
         {
             HexialDataMap* map = new HexialDataMap;
             Hx::HexialValue* value = map->getRoot()->appendChildOfType("Crate");
             value->setName("written");
             const char* name = value->getName().c_str();
             delete map;
             Touch(name);
         }},
        {"the byte after the last text written, in the unused rest of its block",
         []
         {
             HexialDataMap map;
             map.getRoot()->appendChildOfType("Crate")->setName("last");
             Touch(map.getRoot()->getFirstChild()->getName().c_str() + 16);
         }},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(c.read(), "use-after-poison") << c.what;
#endif
}

} // namespace
