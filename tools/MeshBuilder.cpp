// Builds the game's mesh files from OBJ sources with the engine's own OBJ import and raw mesh
// conversion: each source becomes meshes/NAME.mdl and meshes/NAME.msh in the data tree.
// Usage: build_meshes DATA_DIR SOURCE.obj...
#include "graphics/GraphicsManager_.h"
#include "graphics/resources/ResourceManager_.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR SOURCE.obj...\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (!error)
        std::filesystem::create_directories(Hx::ResourceManager_::MeshFolder, error);
    if (error)
    {
        std::fprintf(stderr, "build_meshes: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    // Neither system is initialised: converting needs no window or device.
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    auto resources = std::make_unique<Hx::ResourceManager_>();
    for (int i = 2; i < argc; ++i)
    {
        const std::string name = std::filesystem::path(argv[i]).stem().string();
        const std::string raw = std::string(Hx::ResourceManager_::MeshFolder) + name + ".mdl";
        if (!graphics->ConvertObjToMdl(argv[i], name.c_str()) || !resources->ConvertRawMesh(raw.c_str()))
        {
            std::fprintf(stderr, "build_meshes: cannot build %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
