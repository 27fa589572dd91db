#include "levels/GhostFileStem.h"

#include <gtest/gtest.h>

namespace
{

// The key's "xml" goes, its dot stays; a key shorter than three characters is cut to nothing
// rather than past its start.
TEST(GhostFileStem, CutsTheXmlOfTheKeyAndNeverMore)
{
    const struct
    {
        const char* key;
        const char* stem;
    } cases[] = {
        {"campaign_1.xml", "Local/campaign_1.xml/campaign_1."},
        {"a.xml", "Local/a.xml/a."},
        {"xml", "Local/xml/"},
        {"ab", "Local/ab/"},
        {"", "Local//"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GhostFileStem("Local/", c.key), c.stem) << c.key;
}

} // namespace
