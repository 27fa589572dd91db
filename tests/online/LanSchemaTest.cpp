/*
 * Pins what the LAN messages look like as bytes and which bytes are accepted, so that a change to
 * the schema which would break talk between peers shows up here. The tests go from a round trip
 * through exact encodings and rejected input to the byte order of the discovery ports. Each builds
 * its own messages, so they may run in any order. The hand-written wire data comes from one helper
 * that turns a list of numbers into a byte string.
 */
#include "LoudMultiplayer.pb.h"

#include <arpa/inet.h>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

using namespace Vo::LoudMultiplayer;

// Takes ints so that values such as 0xFF need no cast at the call. The string counts its length,
// so zero bytes inside it survive.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Every field set, written and read back equal.
TEST(LanSchema, AFullRapidMessageRoundTrips)
{
    RapidMessage message;
    message.set_clientid(31000);
    ObjectData* record = message.add_objectdata();
    record->set_version(0);
    record->set_seqnum(65535);
    record->set_objectid(0xDEADBEEF);
    record->set_action(ObjectData::Update);
    for (Vec3* v : {record->mutable_position(), record->mutable_forwardvec(), record->mutable_rightvec(),
                    record->mutable_scale()})
    {
        v->set_x(1.5f);
        v->set_y(-2.0f);
        v->set_z(1e30f);
    }
    record->set_blueprint("CarNetDummy");
    record->set_playerinitials("ABC");
    *message.add_objectdata() = *record;

    uint8_t buffer[4096];
    ASSERT_TRUE(message.SerializeToArray(buffer, sizeof buffer));
    RapidMessage back;
    // Parses exactly the bytes written: the size was cached by the serialization above, and the
    // rest of the buffer is uninitialised.
    ASSERT_TRUE(back.ParseFromArray(buffer, message.GetCachedSize()));
    EXPECT_EQ(back.SerializeAsString(), message.SerializeAsString());
    ASSERT_EQ(back.objectdata_size(), 2);
    EXPECT_EQ(back.objectdata(1).objectid(), 0xDEADBEEFu);
    EXPECT_EQ(back.objectdata(1).playerinitials(), "ABC");
    EXPECT_FLOAT_EQ(back.objectdata(1).scale().z(), 1e30f);
}

// The wire bytes, worked out by hand from the field numbers and types: floats fixed 32-bit
// little-endian, varints, nested messages length-delimited, in field-number order.
TEST(LanSchema, TheWireFormatIsTheStandardOne)
{
    struct Case
    {
        const char* what;
        std::string encoded;
        std::string expected;
    };
    Vec3 v;
    v.set_x(1.0f);
    v.set_y(2.0f);
    v.set_z(-0.5f);
    SlowMessage slow;
    // Presence is tracked, so a zero that was set still goes out, as 08 00.
    slow.set_version(0);
    // Sign-extended to 64 bits, -1 fills nine groups of seven bits and leaves one bit over: nine
    // 0xFF, then 0x01.
    slow.set_clientid(-1);
    ObjectData record;
    record.set_version(0);
    // 300 is 2 * 128 + 44, so it takes two bytes: 44 with the continuation bit (0xAC), then 2.
    record.set_seqnum(300);
    *record.mutable_position() = v;
    RapidMessage rapid;
    rapid.set_clientid(7);
    rapid.add_objectdata()->set_seqnum(1);
    // Set after the seqNum, yet expected before it on the wire.
    rapid.mutable_objectdata(0)->set_version(0);
    for (const Case& c : {
             // A tag is the field number times 8 plus the wire type: 0x0D is field 1, fixed
             // 32-bit. Three such floats of five bytes give the position's length 0x0F below.
             Case{"Vec3", v.SerializeAsString(),
                  Bytes({0x0D, 0, 0, 0x80, 0x3F, 0x15, 0, 0, 0, 0x40, 0x1D, 0, 0, 0, 0xBF})},
             // A negative int32 takes ten bytes.
             Case{"SlowMessage", slow.SerializeAsString(),
                  Bytes({0x08, 0x00, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
             Case{"ObjectData", record.SerializeAsString(),
                  Bytes({0x08, 0x00, 0x10, 0xAC, 0x02, 0x2A, 0x0F, 0x0D, 0, 0, 0x80,
                         0x3F, 0x15, 0,    0,    0,    0x40, 0x1D, 0,    0, 0, 0xBF})},
             Case{"RapidMessage", rapid.SerializeAsString(),
                  Bytes({0x08, 0x07, 0x12, 0x04, 0x08, 0x00, 0x10, 0x01})},
         })
        EXPECT_EQ(c.encoded, c.expected) << c.what;
}

TEST(LanSchema, MissingRequiredFieldsFailAndOptionalOnesMayBeAbsent)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool parses;
    };
    // Reused from case to case: parsing clears the message first, so a field from an earlier case
    // can't stand in for a missing one.
    SlowMessage slow;
    ObjectData record;
    RapidMessage rapid;
    for (const Case& c : {
             Case{"slow message without version or clientId", Bytes({0x1A, 0x00}), false},
             Case{"slow message without clientId", Bytes({0x08, 0x00}), false},
             Case{"slow message with both and no discovery", Bytes({0x08, 0x00, 0x10, 0x05}), true},
             Case{"object data with only version and seqNum", Bytes({0x08, 0x00, 0x10, 0x01}), true},
             Case{"object data without seqNum", Bytes({0x08, 0x00, 0x18, 0x05}), false},
             Case{"rapid message whose record lacks seqNum", Bytes({0x08, 0x07, 0x12, 0x02, 0x08, 0x00}),
                  false},
             Case{"truncated rapid message", Bytes({0x08, 0x07, 0x12, 0x04, 0x08, 0x00}), false},
         })
    {
        SCOPED_TRACE(c.what);
        const std::string name = c.what;
        // The first word of the name picks the message type; a name starting with neither "slow"
        // nor "object" is parsed as a rapid message.
        if (name.rfind("slow", 0) == 0)
            EXPECT_EQ(slow.ParseFromString(c.bytes), c.parses);
        else if (name.rfind("object", 0) == 0)
            EXPECT_EQ(record.ParseFromString(c.bytes), c.parses);
        else
            EXPECT_EQ(rapid.ParseFromString(c.bytes), c.parses);
    }
    ASSERT_TRUE(record.ParseFromString(Bytes({0x08, 0x00, 0x10, 0x01})));
    EXPECT_FALSE(record.has_position());
    EXPECT_FALSE(record.has_objectid());
    // An action outside the enumeration leaves the field absent.
    ASSERT_TRUE(record.ParseFromString(Bytes({0x08, 0x00, 0x10, 0x01, 0x20, 0x05})));
    EXPECT_FALSE(record.has_action());
}

// The ports go out in network byte order read as a host number: 64502 (0xFBF6) as 0xF6FB.
TEST(LanSchema, DiscoveryPortsTravelWithTheirBytesExchanged)
{
    Discovery discovery;
    discovery.set_slowport(htons(64502));
    discovery.set_fastport(htons(64503));
    Discovery back;
    ASSERT_TRUE(back.ParseFromString(discovery.SerializeAsString()));
    // On a little-endian host, 64503 (0xFBF7) likewise becomes 0xF7FB, 63483.
    EXPECT_EQ(back.slowport(), 63227u);
    EXPECT_EQ(back.fastport(), 63483u);
    EXPECT_EQ(ntohs(static_cast<uint16_t>(back.slowport())), 64502);
    EXPECT_EQ(ntohs(static_cast<uint16_t>(back.fastport())), 64503);
}

} // namespace
