/*
 * Drives the resource manager through its public lookups and judges it by what it prints, by the
 * identity of the records it hands out and by the request counts on them. Most tests ask for a
 * name, compare the texture, mesh or effect in the returned record with that of the "Default"
 * record of the same kind, and so tell a real load from a fallback. Tests that need files of their
 * own write them to a temporary folder under the same relative paths as the game's. The last test
 * runs without the fixture, because it needs the manager before graphics start-up.
 */
#include "tests/graphics/ResourceFixture.h"
#include "tests/hexmoor/FakeTimeSource.h"
#include "tests/hexmoor/TempFolder.h"

#include "platform/gfx/Texture.h"

#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace
{

using ResourceManagerTest = ResourceFixture;

// Gives the names in a preload list by cutting the first two characters off each line, so "t
// gone.tga" becomes "gone.tga". A list that can't be opened gives an empty vector. Lines must have
// at least two characters, since substr(2) throws on shorter ones.
std::vector<std::string> ListEntries(const std::string& list)
{
    std::ifstream in(std::string("ResourceLists/") + list);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line))
        names.push_back(line.substr(2));
    return names;
}

TEST_F(ResourceManagerTest, StartUpPreloadsEveryListFromItsFile)
{
    // The two lines are matched as one string, so a message printed between them while the
    // textures load would break the match.
    EXPECT_TRUE(Contains(startup, "resource init\nTextures load time: ")) << startup;
    EXPECT_TRUE(Contains(startup, "Meshes load time: ")) << startup;
    EXPECT_TRUE(Contains(startup, "Shaders load time: ")) << startup;
    // Every shipped file loads, and the built-in "Default" effect is asked of no file.
    EXPECT_FALSE(Contains(startup, "failed to open")) << startup;
    // The meshes were built at build time: nothing is converted at start-up.
    EXPECT_FALSE(Contains(startup, "max angle")) << startup;

    // Failed texture loads share this record's texture, so a different pointer in the loop shows
    // that the file's own image was loaded.
    const Hx::TextureResource* checker = resources->GetTexture("Default");
    for (const std::string& name : ListEntries("textures.txt"))
    {
        SCOPED_TRACE(name);
        Hx::TextureResource* record = nullptr;
        EXPECT_EQ(Printed([&] { record = resources->GetTexture(name.c_str()); }), "");
        // The loading screen's own texture was requested by every redraw.
        if (name != "loading2.tga")
        {
            // The lookup just above accounts for the single request: preloading a name leaves its
            // count at zero.
            EXPECT_EQ(record->requestCount, 1);
        }
        EXPECT_NE(record->texture, checker->texture);
        EXPECT_EQ(record->path, "textures/" + name);
        EXPECT_GE(record->openHandle, 0);
        // The count is read first because the loading screen's texture may have had many requests
        // by now. The next lookup must return the same record and add exactly one.
        const int count = record->requestCount;
        EXPECT_EQ(resources->GetTexture(name.c_str()), record);
        EXPECT_EQ(record->requestCount, count + 1);
    }
    const Hx::MeshResource* octahedron = resources->GetMesh("Default");
    const std::vector<std::string> meshes = ListEntries("meshes.txt");
    // Pins the length of the list, so that an empty one can't let the loop pass without a check.
    EXPECT_EQ(meshes.size(), 10u);
    for (const std::string& name : meshes)
    {
        SCOPED_TRACE(name);
        Hx::MeshResource* record = nullptr;
        EXPECT_EQ(Printed([&] { record = resources->GetMesh(name.c_str()); }), "");
        EXPECT_EQ(record->requestCount, 1);
        EXPECT_NE(record->vertices, octahedron->vertices);
        EXPECT_EQ(record->format->code, "p3n4ccu2t3b3");
        EXPECT_EQ(record->stride, 64u);
        // The ranges are offsets into the indices and the last offset closes the last range, as in
        // {0, 24} for 24 indices.
        EXPECT_EQ(record->indexRanges.back(), record->indexCount);
        EXPECT_GT(record->radius, 0.9f);
    }
    for (const std::string& name : ListEntries("shaders.txt"))
    {
        Hx::EffectResource* record = resources->GetEffect(name.c_str());
        EXPECT_TRUE(record->fromFile);
        // The built-in effect stands in for one that failed to load, so sharing it would mean that
        // the file gave nothing.
        EXPECT_NE(record->effect, resources->GetEffect("Default")->effect);
    }
}

TEST_F(ResourceManagerTest, TexturesAreFlatCubeOrVolumeByName)
{
    const Gfx::Texture* road = resources->GetTexture("road.png")->texture;
    EXPECT_EQ(road->GetKind(), Gfx::TextureKind::Flat);
    EXPECT_EQ(road->GetWidth(), 128u);
    // A full mip chain halves down to one texel: 128, 64, 32, 16, 8, 4, 2, 1 makes 8 levels. The
    // cube's 32 gives 6 in the same way.
    EXPECT_EQ(road->GetLevels(), 8u);
    const Gfx::Texture* sky = resources->GetTexture("sky.ddsc.png")->texture;
    EXPECT_EQ(sky->GetKind(), Gfx::TextureKind::Cube);
    EXPECT_EQ(sky->GetWidth(), 32u);
    EXPECT_EQ(sky->GetLevels(), 6u);
    const Gfx::Texture* noise = resources->GetTexture("noise.ddsv.png")->texture;
    EXPECT_EQ(noise->GetKind(), Gfx::TextureKind::Volume);
    EXPECT_EQ(noise->GetDepth(), 16u);
    // Counted from the depth of 16: 16, 8, 4, 2, 1.
    EXPECT_EQ(noise->GetLevels(), 5u);

    // The substring decides: an image that is no cube strip fails as a cube.
    TempFolder folder;
    // Reads the whole image through the source directory, because the relative textures/ path is
    // meant for the files written below.
    const std::string bytes = []
    {
        std::ifstream in(std::string(TARVIC_SOURCE_DIR) + "/content/textures/road.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // Both names get the same bytes, so a difference in the results can come from the name alone.
    folder.Write("textures/road.ddsc.png", bytes);
    folder.Write("textures/Road.png", bytes);
    Hx::TextureResource* notCube = nullptr;
    const std::string output = Printed([&] { notCube = resources->GetTexture("road.ddsc.png"); });
    EXPECT_EQ(output, "texture load failed road.ddsc.png\n");
    EXPECT_EQ(notCube->texture, resources->GetTexture("Default")->texture);
    // Letter case makes another record, read from its own file.
    Hx::TextureResource* upper = resources->GetTexture("Road.png");
    // The lower-case name has its record from the first request of this test, so it needs no file
    // in the temporary folder.
    EXPECT_NE(upper, resources->GetTexture("road.png"));
    EXPECT_EQ(upper->path, "textures/Road.png");
}

// A TGA file: the 18-byte header, then `data` as the pixels (raw or run-length packets).
std::string Tga(uint8_t type, unsigned width, unsigned height, uint8_t bits, const std::string& data)
{
    // Starting from zeros leaves the fields that aren't set below, such as the identifier length
    // and the colour map, empty.
    std::string out(18, '\0');
    out[2] = static_cast<char>(type);
    // Sizes are stored low byte first: 8192 is 0x2000 and becomes 00 20. Two bytes hold at most
    // 65535.
    out[12] = static_cast<char>(width & 0xFF);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = static_cast<char>(bits);
    out[17] = 0x20; // top row first
    return out + data;
}

// A 24-bit BMP whose pixel data is `pixelBytes` long; its rows are padded to four bytes.
std::string Bmp(unsigned width, unsigned height, size_t pixelBytes)
{
    std::string out = "BM";
    // The size field counts the bytes really written, 54 of headers plus the pixels. A file cut
    // short is therefore consistent here, and the lack shows when width and height are compared
    // with the data.
    Put(out, static_cast<uint32_t>(54 + pixelBytes));
    Put(out, uint32_t{0});
    Put(out, uint32_t{54});
    Put(out, uint32_t{40});
    Put(out, static_cast<int32_t>(width));
    Put(out, static_cast<int32_t>(height));
    Put(out, uint16_t{1});
    Put(out, uint16_t{24});
    // Six zero words complete the 40-byte second header: 4 + 4 + 4 + 2 + 2 + 24. With the 14 bytes
    // before it that makes the 54 given as the pixel offset.
    for (int i = 0; i < 6; ++i)
        Put(out, uint32_t{0});
    return out + std::string(pixelBytes, '\x40');
}

// Every image that the file cannot give whole, or that the device cannot hold, is refused
// before it is decoded and the checker stands in; the same images given whole load.
TEST_F(ResourceManagerTest, ImagesTheirFilesCannotHoldOrTheDeviceCannotTakeAreRefused)
{
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    // Were the limit left at zero, the too-wide case below would be an image of width 1, which the
    // device can hold.
    ASSERT_GT(maximum, 0);
    const std::string png = []
    {
        std::ifstream in(std::string(TARVIC_SOURCE_DIR) + "/content/textures/crate.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // Four 32-bit pixels as one run and one raw packet of three.
    const std::string packets = std::string("\x80\x10\x20\x30\xFF\x02", 6) + std::string(12, '\x7F');
    // `whole` tells which files must load. The 4 by 4 TGA needs 4 * 4 * 4 = 64 bytes and its cut
    // twin has 40; the packets give four pixels, enough for 4 by 1 but not for 4 by 2. A BMP row
    // of five pixels is 15 bytes padded to 16, so four rows need 64. The too-wide image has all
    // its bytes, which leaves the device limit as the reason to refuse it. The cut PNG lacks just
    // the checksum of its end chunk, and that is enough.
    const struct
    {
        const char* name;
        std::string file;
        bool whole;
    } cases[] = {
        {"claims_8192.tga", Tga(2, 8192, 8192, 32, ""), false},
        {"raw_cut.tga", Tga(2, 4, 4, 32, std::string(40, '\x7F')), false},
        {"raw.tga", Tga(2, 4, 4, 32, std::string(64, '\x7F')), true},
        {"packets_cut.tga", Tga(10, 4, 2, 32, packets), false},
        {"packets.tga", Tga(10, 4, 1, 32, packets), true},
        {"wider_than_the_device.tga",
         Tga(3, static_cast<unsigned>(maximum) + 1, 1, 8, std::string(static_cast<size_t>(maximum) + 1, 'x')),
         false},
        {"rows_cut.bmp", Bmp(5, 4, 40), false},
        {"rows.bmp", Bmp(5, 4, 64), true},
        {"no_end.png", png.substr(0, png.size() - 4), false},
        {"whole.png", png, true},
    };
    TempFolder folder;
    for (const auto& c : cases)
        folder.Write(std::string("textures/") + c.name, c.file);
    const Gfx::Texture* checker = resources->GetTexture("Default")->texture;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hx::TextureResource* record = nullptr;
        const std::string output = Printed([&] { record = resources->GetTexture(c.name); });
        if (c.whole)
        {
            EXPECT_EQ(output, "");
            EXPECT_NE(record->texture, checker);
            continue;
        }
        // A refused image is reported with a second line that a missing file doesn't print, so the
        // whole text is compared.
        EXPECT_EQ(output, std::string("texture load failed ") + c.name + "\nD3DXERR_INVALIDDATA \n");
        EXPECT_EQ(record->texture, checker);
    }
    // The run gives the first pixel as B, G, R, A = 10 20 30 FF.
    uint32_t pixels[4] = {};
    ASSERT_TRUE(resources->GetTexture("packets.tga")->texture->Read(0, pixels));
    EXPECT_EQ(pixels[0], 0xFF302010u);
    // The last pixel comes from the raw packet, which shows that decoding went on past the run to
    // the end of the data.
    EXPECT_EQ(pixels[3], 0x7F7F7F7Fu);
}

// Each case pairs a lookup of the record with a lookup of the object inside it. The first request
// must print the case's messages and the second nothing, which shows that a failed load is
// remembered and not tried again.
TEST_F(ResourceManagerTest, MissingFilesGetTheDefaultOfTheirKindOnce)
{
    const struct
    {
        const char* name;
        // Both functions return a plain const void*, so one table can serve textures, effects and
        // meshes, whose record types differ.
        std::function<const void*(Hx::ResourceManager_&, const char*)> request;
        std::function<const void*(Hx::ResourceManager_&, const char*)> object;
        std::string messages;
    } cases[] = {
        {"nothing.tga", [](auto& r, auto n) { return r.GetTexture(n); },
         [](auto& r, auto n) { return r.GetTexture(n)->texture; }, "failed to open: textures/nothing.tga\n"},
        {"nothing.fx", [](auto& r, auto n) { return r.GetEffect(n); },
         [](auto& r, auto n) { return r.GetEffect(n)->effect; },
         "failed to open: effects/nothing.fx\nfailed to open shader: <nothing.fx>\n"},
        {"nothing.msh", [](auto& r, auto n) { return r.GetMesh(n); },
         [](auto& r, auto n) { return r.GetMesh(n)->vertices; },
         "unable to open meshes/nothing.mdl\nfailed to open: meshes/nothing.msh\n"},
        {"nothing.mop", [](auto& r, auto n) { return r.GetMesh(n); },
         [](auto& r, auto n) { return r.GetMesh(n)->vertices; }, "failed to open: meshes/nothing.mop\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const void* record = nullptr;
        EXPECT_EQ(Printed([&] { record = c.request(*resources, c.name); }), c.messages);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Printed([&] { EXPECT_EQ(c.request(*resources, c.name), record); }), "");
        EXPECT_NE(c.object(*resources, c.name), nullptr);
        // The record is the name's own, while the object in it is the very one that "Default"
        // holds.
        EXPECT_EQ(c.object(*resources, c.name), c.object(*resources, "Default"));
    }
    Hx::MeshResource* mesh = resources->GetMesh("nothing.msh");
    EXPECT_EQ(mesh->name, "nothing.msh");
    EXPECT_TRUE(mesh->fromFile);
    EXPECT_EQ(mesh->vertexCount, 6u);
    EXPECT_EQ(mesh->indexCount, 24u);
    EXPECT_EQ(mesh->openHandle, -1);
}

// Callers keep raw pointers to records, so adding more must not relocate the earlier ones. The
// test makes 600 new records and looks them up again when all of them exist.
TEST_F(ResourceManagerTest, RecordsNeverMove)
{
    std::vector<std::pair<std::string, const Hx::MeshResource*>> meshes;
    std::vector<std::pair<std::string, const Hx::TextureResource*>> textures;
    // Missing files report themselves, so the loop runs inside Printed to keep hundreds of
    // messages out of the test's output.
    Printed(
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                const std::string name = "missing" + std::to_string(i) + ".mop";
                meshes.emplace_back(name, resources->GetMesh(name.c_str()));
                const std::string texture = "missing" + std::to_string(i) + ".png";
                textures.emplace_back(texture, resources->GetTexture(texture.c_str()));
            }
        });
    const Hx::MeshResource* cube = resources->GetMesh("cube.msh");
    for (const auto& [name, record] : meshes)
        ASSERT_EQ(resources->GetMesh(name.c_str()), record);
    for (const auto& [name, record] : textures)
        ASSERT_EQ(resources->GetTexture(name.c_str()), record);
    EXPECT_EQ(resources->GetMesh("cube.msh"), cube);
    EXPECT_EQ(cube->vertexCount, 24u);
}

// The octahedron has 8 triangles, hence 24 indices, and the quad's radius is the square root of 2.
// The three "p3" shapes have no index ranges, a radius of zero and an empty record name, so code
// that handles meshes can't rely on those fields being filled.
TEST_F(ResourceManagerTest, BuiltInMeshesHaveTheirShapes)
{
    const struct
    {
        const char* name;
        const char* code;
        uint32_t vertices;
        uint32_t indices;
        std::vector<uint32_t> ranges;
        float radius;
        const char* recordName;
    } cases[] = {{"Default", "p3u2", 6, 24, {0, 24}, 1.0f, "Default"},
                 {"quad", "p3u2", 4, 6, {0, 6}, 1.4142135f, "quad"},
                 {"DebugCircle", "p3", 32, 64, {}, 0.0f, ""},
                 {"SelectBox", "p3", 32, 48, {}, 0.0f, ""},
                 {"DebugSpot", "p3", 34, 74, {}, 0.0f, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Hx::MeshResource* mesh = resources->GetMesh(c.name);
        EXPECT_EQ(mesh->format->code, c.code);
        EXPECT_EQ(mesh->vertexCount, c.vertices);
        EXPECT_EQ(mesh->indexCount, c.indices);
        EXPECT_EQ(mesh->indexRanges, c.ranges);
        EXPECT_FLOAT_EQ(mesh->radius, c.radius);
        EXPECT_EQ(mesh->name, c.recordName);
        EXPECT_FALSE(mesh->fromFile);
        ASSERT_NE(mesh->vertices, nullptr);
        // The low eight bits of the stride are taken as the vertex size in bytes. Indices take two
        // bytes each, so 24 of them fill 48.
        EXPECT_EQ(mesh->vertices->GetSize(), c.vertices * (mesh->stride & 0xFF));
        EXPECT_EQ(mesh->indices->GetSize(), c.indices * 2);
    }
}

TEST_F(ResourceManagerTest, PreloadListsStopAtTheFirstLineWithoutItsBlank)
{
    TempFolder folder;
    // The list starts with a byte order mark and has Windows line ends, neither of which may spoil
    // a name. The first character of a line is free, "-" or "m" here, but the second must be a
    // blank: "x" ends the list before SelectBox, and the empty line below ends the textures before
    // never.tga.
    folder.Write("ResourceLists/meshes.txt", "\xEF\xBB\xBF- quad\r\nm DebugCircle\r\nx\r\nm SelectBox\r\n");
    folder.Write("ResourceLists/textures.txt", "t gone.tga\n\nt never.tga\n");
    // Both meshes are requested before the preload, so that the counts afterwards show which of
    // them it touched.
    const Hx::MeshResource* quad = resources->GetMesh("quad");
    const Hx::MeshResource* box = resources->GetMesh("SelectBox");
    const std::string output = Printed([&] { resources->PreloadAll(); });
    EXPECT_TRUE(Contains(output, "failed to open: textures/gone.tga\n")) << output;
    EXPECT_FALSE(Contains(output, "never.tga")) << output;
    // A missing list loads nothing and still reports its time.
    EXPECT_TRUE(Contains(output, "Shaders load time: ")) << output;
    EXPECT_EQ(resources->GetMesh("quad"), quad);
    // Two lookups but a count of 1: preloading a listed name set the count back to zero and kept
    // the record.
    EXPECT_EQ(quad->requestCount, 1);
    EXPECT_EQ(resources->GetMesh("DebugCircle")->requestCount, 1);
    EXPECT_EQ(resources->GetMesh("SelectBox"), box);
    // SelectBox stands after the line that ended the list, so both lookups still count.
    EXPECT_EQ(box->requestCount, 2);
    EXPECT_EQ(resources->GetTexture("gone.tga")->requestCount, 1);
    // A failed load is reported on the first request only, so this message proves that the preload
    // never asked for the name.
    EXPECT_EQ(Printed([&] { resources->GetTexture("never.tga"); }), "failed to open: textures/never.tga\n");
}

TEST_F(ResourceManagerTest, TheLoadingScreenIsRedrawnEvery30Milliseconds)
{
    FakeTimeSource clock;
    // A long step first makes a redraw due, whenever the last one took place.
    clock.Advance(100.0);
    Hx::EffectResource* screen = resources->GetEffect("screenload.fx");
    // Each redraw fetches the loading screen's effect once.
    auto redraws = [&]
    {
        // The count is taken anew for each call, so the lookup that fetched `screen` isn't
        // mistaken for a redraw.
        const int before = screen->requestCount;
        resources->UpdateLoadingProgress();
        return screen->requestCount - before;
    };
    Printed([&] { EXPECT_EQ(redraws(), 1); });
    clock.Advance(0.029);
    EXPECT_EQ(redraws(), 0);
    // 29 ms were too few; one more makes 30, and reaching the interval is enough.
    clock.Advance(0.001);
    Printed([&] { EXPECT_EQ(redraws(), 1); });
    // A redraw starts the interval again, so a call at the same time draws nothing.
    EXPECT_EQ(redraws(), 0);
}

TEST_F(ResourceManagerTest, FileHandlesAreReleasedAndReacquiredOnce)
{
    Hx::TextureResource* road = resources->GetTexture("road.png");
    Hx::MeshResource* cube = resources->GetMesh("cube.msh");
    Hx::EffectResource* screen = resources->GetEffect("screenload.fx");
    const Hx::MeshResource* builtIn = resources->GetMesh("quad");
    ASSERT_GE(road->openHandle, 0);
    ASSERT_GE(cube->openHandle, 0);
    ASSERT_GE(screen->openHandle, 0);
    // A mesh file's handle is kept on its raw source.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(cube->openHandle)).filename(),
              "cube.mdl");

    resources->ReacquireFileHandles();
    const int kept = road->openHandle;
    EXPECT_EQ(road->openHandle, kept);
    resources->ReleaseFileHandles();
    EXPECT_EQ(road->openHandle, -1);
    EXPECT_EQ(cube->openHandle, -1);
    EXPECT_EQ(screen->openHandle, -1);
    EXPECT_EQ(builtIn->openHandle, -1);
    // A second release finds the handles at -1 already and must not keep the next call from
    // opening them again.
    resources->ReleaseFileHandles();
    resources->ReacquireFileHandles();
    EXPECT_GE(road->openHandle, 0);
    EXPECT_GE(cube->openHandle, 0);
    EXPECT_GE(screen->openHandle, 0);
    // A built-in mesh has no file to open, so its handle stays -1 after reacquiring too.
    EXPECT_EQ(builtIn->openHandle, -1);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(cube->openHandle)).filename(),
              "cube.mdl");
}

TEST(ResourceManagerStartTest, AnEarlyDefaultEffectRequestIsFilledByTheBuiltIn)
{
    // The manager must exist before graphics start-up, which fills its built-in effect. Declared
    // first, it is also destroyed after the graphics system.
    Hx::ResourceManager_ resources;
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    testing::internal::CaptureStdout();
    // Before graphics start-up "Default" is treated like any other name and looked for as a file.
    // The lookup still returns a record, with a null effect.
    Hx::EffectResource* early = resources.GetEffect("Default");
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "failed to open: effects/Default\nfailed to open shader: <Default>\n");
    EXPECT_EQ(early->effect, nullptr);
    testing::internal::CaptureStdout();
    graphics->VInitialize();
    output = testing::internal::GetCapturedStdout();
    ASSERT_NE(graphics->GetDevice(), nullptr) << output;
    // Start-up fills the record that was already handed out, so a pointer taken early becomes
    // usable and isn't replaced.
    EXPECT_EQ(resources.GetEffect("Default"), early);
    EXPECT_NE(early->effect, nullptr);
    EXPECT_FALSE(early->fromFile);
}

} // namespace
