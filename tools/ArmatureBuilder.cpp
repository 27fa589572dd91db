// Builds an armature file and its skinned chunk mesh from a legible skeleton source (see
// content-src/armatures/*.skel): SOURCE.skel becomes armatures/NAME.arm and meshes/NAME.mop
// in the data tree. Bones are laid along their local +Y with no rotation in the bind pose;
// the mesh is a box-shaped body along the bones whose rings blend between neighbouring bones.
// Usage: build_armatures DATA_DIR SOURCE.skel...
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"
#include "platform/gfx/VertexDeclaration.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A bone's place in Source::bones is its number in both output files, and parent is such a number,
// or -1 for a root. The head is measured along the whole body and not from the parent, since
// MeshFile and Weigh compare head.y with positions on the body.
struct SourceBone
{
    std::string name;
    int parent = -1;
    Hx::Vec3 head;
    float length = 1.0f;
};

struct SourceTurn
{
    int bone = 0;
    Hx::Vec3 axis;
    std::vector<float> degrees;
};

struct SourceAction
{
    std::string name;
    int frames = 0;
    float rate = 0.0f;
    std::vector<SourceTurn> turns;
};

// What ReadSource gathers from one source and both file writers read. The sizes hold when there is
// no skin line; halfWidth lies along X and halfHeight along Z, so the default body is 0.6 wide and
// 0.4 high.
struct Source
{
    std::vector<SourceBone> bones;
    std::vector<SourceAction> actions;
    float halfWidth = 0.3f;
    float halfHeight = 0.2f;
    int ringsPerBone = 4;
};

// Appends the value's bytes as they lie in memory, so the files take the byte order of the
// building machine. Callers cast integers to fixed-width types to keep the layout free of the
// width of int.
template <typename T> void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, const std::string& text)
{
    out += text;
    out += '\0';
}

// The size counts the payload alone: "ATTR" with 20 bytes of payload takes 5 for the name and its
// zero, 4 for the size and 20, which is 29 bytes.
std::string Chunk(const std::string& name, const std::string& payload)
{
    std::string out;
    PutText(out, name);
    Put(out, static_cast<uint32_t>(payload.size()));
    return out + payload;
}

// Searches the bones read so far, so during ReadSource a name from further down the file gives -1.
// If a name occurs twice, the first bone wins.
int FindBone(const Source& source, const std::string& name)
{
    for (size_t i = 0; i < source.bones.size(); ++i)
        if (source.bones[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool Fail(const std::string& path, int line, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, message.c_str());
    return false;
}

// Takes one statement a line, chosen by its first word, and gives up at the first bad line. On
// false the source may be partly filled, and main drops it. References look backwards: a bone to a
// parent above it, a turn to the latest action.
bool ReadSource(const std::string& path, Source& source)
{
    std::ifstream in(path);
    if (!in)
        return Fail(path, 0, "cannot open");
    std::string text;
    int number = 0;
    while (std::getline(in, text))
    {
        ++number;
        std::istringstream line(text);
        std::string word;
        if (!(line >> word) || word[0] == '#')
            continue;
        if (word == "bone")
        {
            SourceBone bone;
            std::string parent;
            if (!(line >> bone.name >> parent >> bone.head.x >> bone.head.y >> bone.head.z >> bone.length))
                return Fail(path, number, "bone NAME PARENT X Y Z LENGTH");
            // -1 means both a root and an unknown name, so the test below looks at the word too.
            bone.parent = parent == "-" ? -1 : FindBone(source, parent);
            if (parent != "-" && bone.parent < 0)
                return Fail(path, number, "the parent must come first: " + parent);
            source.bones.push_back(bone);
        }
        else if (word == "skin")
        {
            if (!(line >> source.halfWidth >> source.halfHeight >> source.ringsPerBone) ||
                source.ringsPerBone < 1)
                return Fail(path, number, "skin HALF_WIDTH HALF_HEIGHT RINGS_PER_BONE");
        }
        else if (word == "action")
        {
            SourceAction action;
            if (!(line >> action.name >> action.frames >> action.rate) || action.frames < 2)
                return Fail(path, number, "action NAME FRAMES RATE, with two frames or more");
            source.actions.push_back(action);
        }
        else if (word == "turn")
        {
            SourceTurn turn;
            std::string bone;
            if (source.actions.empty() || !(line >> bone >> turn.axis.x >> turn.axis.y >> turn.axis.z))
                return Fail(path, number, "turn BONE AXIS_X AXIS_Y AXIS_Z ANGLES..., inside an action");
            turn.bone = FindBone(source, bone);
            // Takes numbers until the line ends or something else stands there. The count is
            // checked just after: an action of 3 frames needs three angles, such as 0 45 0.
            for (float angle; line >> angle;)
                turn.degrees.push_back(angle);
            if (turn.bone < 0 || static_cast<int>(turn.degrees.size()) != source.actions.back().frames)
                return Fail(path, number, "a known bone and one angle per frame");
            source.actions.back().turns.push_back(turn);
        }
        else
            return Fail(path, number, "unknown line: " + word);
    }
    // An empty skeleton is refused here because MeshFile takes the first and last bone without
    // asking.
    return !source.bones.empty() || Fail(path, number, "no bones");
}

// BASEPOSE holds the bone count, all the names together, then 72 bytes per bone: 16 floats of bind
// matrix, the length and the parent's number. The ACTION chunks after it refer to bones by number,
// so both loops must keep the order of source.bones.
std::string ArmatureFile(const Source& source)
{
    std::string base;
    Put(base, static_cast<uint32_t>(source.bones.size()));
    for (const SourceBone& bone : source.bones)
        PutText(base, bone.name);
    for (const SourceBone& bone : source.bones)
    {
        // Row by row, with the head in the fourth column: a bone at (0, 2, 0) has its 2 as the
        // eighth float.
        const float bind[16] = {1, 0, 0, bone.head.x, 0, 1, 0, bone.head.y, 0, 0, 1, bone.head.z, 0, 0, 0, 1};
        for (float value : bind)
            Put(base, value);
        Put(base, bone.length);
        Put(base, static_cast<int32_t>(bone.parent));
    }
    std::string out = Chunk("BASEPOSE", base);
    for (const SourceAction& action : source.actions)
    {
        std::string payload;
        PutText(payload, action.name);
        Put(payload, static_cast<int32_t>(action.frames));
        Put(payload, action.rate);
        Put(payload, static_cast<int32_t>(action.turns.size()));
        for (const SourceTurn& turn : action.turns)
        {
            Put(payload, static_cast<int32_t>(turn.bone));
            Put(payload, static_cast<int32_t>(1));
            Put(payload, static_cast<uint8_t>('Q'));
            PutText(payload, "float4");
            // Bytes of keys to follow: four floats per frame, so 30 frames give 480. It must
            // change together with the loop below.
            Put(payload, static_cast<uint32_t>(turn.degrees.size() * 16));
            for (float degrees : turn.degrees)
            {
                const Hx::Quat q =
                    Hx::Quat::FromAxisAngle(degrees * 3.14159265f / 180.0f, turn.axis.Normalize());
                for (float component : {q.w, q.x, q.y, q.z})
                    Put(payload, component);
            }
        }
        out += Chunk("ACTION", payload);
    }
    return out;
}

// The two bones nearest a point along the body and their weights, blending across each joint.
void Weigh(const Source& source, float y, uint8_t indices[4], float weights[4])
{
    const int count = static_cast<int>(source.bones.size());
    int bone = 0;
    // Stops at the first bone whose successor starts above y, which relies on the heads rising
    // along Y in the order of the source.
    while (bone + 1 < count && y >= source.bones[bone + 1].head.y)
        ++bone;
    // 0 at the bone's head and 1 at its end. Before the middle the previous bone gets a share,
    // past it the next one, growing to 0.5 at the joint, so the weights meet there without a step.
    // With bones of length 1 starting at 0 and 1, y = 0.8 gives t = 0.8 and weights 0.7 and 0.3; y
    // = 1.2 gives t = 0.2 and again 0.7 for its own bone.
    const float t = (y - source.bones[bone].head.y) / source.bones[bone].length;
    // With no neighbour on that side the bone keeps the full weight and is named twice, the second
    // time with weight 0.
    int other = bone;
    float share = 0.0f;
    if (t < 0.5f && bone > 0)
    {
        other = bone - 1;
        share = 0.5f - t;
    }
    else if (t > 0.5f && bone + 1 < count)
    {
        other = bone + 1;
        share = t - 0.5f;
    }
    indices[0] = static_cast<uint8_t>(bone);
    indices[1] = static_cast<uint8_t>(other);
    indices[2] = indices[3] = 0;
    weights[0] = 1.0f - share;
    weights[1] = share;
    weights[2] = weights[3] = 0.0f;
}

std::string AttributeChunk(const char* name, uint8_t usage, const char* typeName, uint8_t type)
{
    std::string payload;
    PutText(payload, name);
    Put(payload, static_cast<uint32_t>(0));
    Put(payload, usage);
    PutText(payload, typeName);
    Put(payload, type);
    return Chunk("ATTR", payload);
}

// Four faces around the bones' line (top, bottom and both sides), each with its own normals.
std::string MeshFile(const Source& source)
{
    // The body runs straight along Y from the first head to the last bone's end, centred on X = 0
    // and Z = 0 wherever the heads lie on those axes.
    const SourceBone& last = source.bones.back();
    const float start = source.bones.front().head.y;
    const float end = last.head.y + last.length;
    // ReadSource ensures a bone and a ring per bone, so rings - 1 below is never zero. Three bones
    // with 4 rings each give 13 rings, 4 * 13 * 2 = 104 vertices and 4 * 12 * 6 = 288 indices.
    const int rings = source.ringsPerBone * static_cast<int>(source.bones.size()) + 1;
    const float w = source.halfWidth;
    const float h = source.halfHeight;
    // Each face: its normal and its two edges across the body.
    const Hx::Vec3 faces[4][3] = {{{0, 0, 1}, {-w, 0, h}, {w, 0, h}},
                                  {{0, 0, -1}, {w, 0, -h}, {-w, 0, -h}},
                                  {{1, 0, 0}, {w, 0, h}, {w, 0, -h}},
                                  {{-1, 0, 0}, {-w, 0, -h}, {-w, 0, h}}};
    std::string vertices;
    uint32_t vertexCount = 0;
    std::vector<uint16_t> indices;
    for (const auto& face : faces)
    {
        const uint16_t first = static_cast<uint16_t>(vertexCount);
        for (int ring = 0; ring < rings; ++ring)
        {
            const float y = start + (end - start) * static_cast<float>(ring) / static_cast<float>(rings - 1);
            uint8_t boneIndices[4];
            float weights[4];
            Weigh(source, std::fmin(y, end - 0.001f), boneIndices, weights);
            for (int side = 1; side <= 2; ++side)
            {
                for (float value : {face[side].x, y, face[side].z, face[0].x, face[0].y, face[0].z})
                    Put(vertices, value);
                for (float value : weights)
                    Put(vertices, value);
                for (uint8_t index : boneIndices)
                    Put(vertices, index);
                ++vertexCount;
            }
            if (ring > 0)
            {
                // a and a + 1 are the previous ring's vertices, a + 2 and a + 3 this ring's. The
                // triangles wind the same way about the normal on all four faces because of the
                // order of each face's two edges; swapping a pair would turn that face inside out.
                const uint16_t a = static_cast<uint16_t>(first + (ring - 1) * 2);
                indices.insert(indices.end(), {a, static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 1),
                                               static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2),
                                               static_cast<uint16_t>(a + 3)});
            }
        }
    }
    std::string out = AttributeChunk("position", Gfx::DeclUsage_Position, "float3", Gfx::DeclType_Float3) +
                      AttributeChunk("normal", Gfx::DeclUsage_Normal, "float3", Gfx::DeclType_Float3) +
                      AttributeChunk("weights", Gfx::DeclUsage_BlendWeight, "float4", Gfx::DeclType_Float4) +
                      AttributeChunk("bones", Gfx::DeclUsage_BlendIndices, "uchar4", Gfx::DeclType_UByte4);
    std::string vdata;
    // Bytes per vertex: 12 of position, 12 of normal, 16 of weights and 4 of bone numbers. The
    // loops above write them in the order of the ATTR chunks, so a new attribute has to change all
    // three places.
    Put(vdata, static_cast<uint32_t>(44));
    Put(vdata, vertexCount);
    out += Chunk("VDATA", vdata + vertices);
    std::string idata;
    Put(idata, static_cast<uint32_t>(2));
    Put(idata, static_cast<uint32_t>(indices.size()));
    for (uint16_t index : indices)
        Put(idata, index);
    out += Chunk("IDATA", idata);
    std::string names;
    // The names follow the bone numbers used in the vertices, the same order as in the armature
    // file.
    Put(names, static_cast<uint32_t>(source.bones.size()));
    for (const SourceBone& bone : source.bones)
        PutText(names, bone.name);
    return out + Chunk("BONENAMES", names);
}

bool Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR SOURCE.skel...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data(argv[1]);
    // This code is not looked at: if a folder is missing, the first Write into it fails and is
    // reported.
    std::error_code error;
    std::filesystem::create_directories(data / "armatures", error);
    std::filesystem::create_directories(data / "meshes", error);
    for (int i = 2; i < argc; ++i)
    {
        Source source;
        if (!ReadSource(argv[i], source))
            return 1;
        // A source walker.skel gives walker.arm and walker.mop, whatever folder it lies in.
        const std::string name = std::filesystem::path(argv[i]).stem().string();
        if (!Write(data / "armatures" / (name + ".arm"), ArmatureFile(source)) ||
            !Write(data / "meshes" / (name + ".mop"), MeshFile(source)))
        {
            std::fprintf(stderr, "build_armatures: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
