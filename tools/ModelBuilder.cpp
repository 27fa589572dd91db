// Builds meshes from the legible model sources (content-src/models/MODEL-FORMAT.md): each
// source NAME.txt becomes meshes/NAME.mdl and meshes/NAME.msh in the data tree, its groups the
// mesh's sub-meshes in the order the source first names them.
// Usage: build_models DATA_DIR SOURCE.txt
#include "graphics/resources/ResourceManager_.h"
#include "platform/WriteFileAtomically.h"
#include "tools/models/ModelMesh.h"
#include "tools/models/ModelSource.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

// The raw mesh file: version, smoothing angle, triangle count, then the corners.
bool WriteRawMesh(const std::string& path, const Vo::ModelSource& source, const Vo::ModelMesh& mesh)
{
    const std::vector<Hx::RawMeshCorner>& corners = mesh.GetCorners();
    // Three corners make one triangle, so 36 corners are stored as a count of 12.
    const uint32_t triangles = static_cast<uint32_t>(corners.size() / 3);
    // The header takes 12 bytes, three fields of 4 at offsets 0, 4 and 8, and corner i starts at
    // 12 + i * FileSize. The buffer is sized once here, so a new header field must change this 12,
    // the offsets below and the 12 in the loop together.
    std::vector<uint8_t> raw(12 + corners.size() * Hx::RawMeshCorner::FileSize);
    const int32_t version = 1001;
    const float maxAngle = source.GetSmoothAngle();
    std::memcpy(raw.data(), &version, 4);
    std::memcpy(raw.data() + 4, &maxAngle, 4);
    std::memcpy(raw.data() + 8, &triangles, 4);
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i].Write(raw.data() + 12 + i * Hx::RawMeshCorner::FileSize);
    return Platform::WriteFileAtomically(path, raw.data(), raw.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR SOURCE.txt\n", argv[0]);
        return 2;
    }
    const std::filesystem::path sourcePath = std::filesystem::absolute(argv[2]);
    // The source is read before the working directory moves to DATA_DIR, so a relative SOURCE.txt
    // is found from where the tool was started.
    std::ifstream in(sourcePath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The buffer iterators leave the stream's state alone on reaching the end, so this catches a
    // file that did not open, while an empty one goes on to the parser.
    if (!in)
    {
        std::fprintf(stderr, "build_models: cannot read %s\n", argv[2]);
        return 1;
    }
    Vo::ModelSource source;
    std::string error;
    if (!source.Parse(text, sourcePath.filename().string(), error))
    {
        std::fprintf(stderr, "build_models: %s\n", error.c_str());
        return 1;
    }
    Vo::ModelMesh mesh;
    for (const Vo::ModelShape& shape : source.GetShapes())
        mesh.Add(shape);

    std::error_code fault;
    std::filesystem::current_path(argv[1], fault);
    // The folder is created relative to the new working directory, so this must not run if the
    // move failed, or it would land in the caller's directory.
    if (!fault)
        std::filesystem::create_directories(Hx::ResourceManager_::MeshFolder, fault);
    if (fault)
    {
        std::fprintf(stderr, "build_models: %s: %s\n", argv[1], fault.message().c_str());
        return 1;
    }
    const std::string raw =
        std::string(Hx::ResourceManager_::MeshFolder) + sourcePath.stem().string() + ".mdl";
    auto resources = std::make_unique<Hx::ResourceManager_>();
    // The order matters: the conversion is given the path of the raw file, so that file must be
    // written first, and a failed write skips the conversion.
    if (!WriteRawMesh(raw, source, mesh) || !resources->ConvertRawMesh(raw.c_str()))
    {
        std::fprintf(stderr, "build_models: cannot write %s\n", raw.c_str());
        return 1;
    }
    return 0;
}
