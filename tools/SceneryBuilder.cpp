// Builds the scenery round every race level from its source (content-src/scenery/*.scenery) and
// its track (content-src/tracks/*.track): each level NAME gets the meshes
// meshes/scenery_NAME_K.msh (its ground and buildings, chunk by chunk) and
// meshes/scenery_NAME_far.msh (the far skyline), and Objects/scenery_levels.xml gets the
// blueprints a level file places: "Scenery_NAME_city" (named "city", the chunks, each culled
// on its own), "Scenery_NAME_far" (named "vararav") and "Scenery_NAME_sky" (named "skybox").
// Usage: build_scenery DATA_DIR TRACK_DIR SOURCE.scenery...
#include "graphics/GraphicsManager_.h"
#include "graphics/resources/ResourceManager_.h"
#include "platform/WriteFileAtomically.h"
#include "tools/scenery/RoadFootprint.h"
#include "tools/scenery/SceneryGenerator.h"
#include "tools/scenery/ScenerySource.h"
#include "tools/tracks/TrackSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace
{

constexpr const char* Transform =
    "<Transform version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
    "<Vector3 name=\"position\"><Float value=\"%g\" /><Float value=\"%g\" /><Float value=\"%g\" /></Vector3>"
    "<Vector3 name=\"scale\"><Float value=\"1\" /><Float value=\"1\" /><Float value=\"1\" /></Vector3>"
    "<Matrix3x3 name=\"orientation\"><Float value=\"1\" /><Float value=\"0\" /><Float value=\"0\" />"
    "<Float value=\"0\" /><Float value=\"1\" /><Float value=\"0\" /><Float value=\"0\" /><Float value=\"0\" "
    "/>"
    "<Float value=\"1\" /></Matrix3x3></Transform>";

std::string Format(const char* format, float a = 0.0f, float b = 0.0f, float c = 0.0f, float d = 0.0f)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

std::string Colour(const char* name, Vo::SceneryMesh::Colour c, float a)
{
    return std::string("<Vector4 name=\"") + name + "\">" +
           Format("<Float value=\"%g\" /><Float value=\"%g\" /><Float value=\"%g\" /><Float value=\"%g\" />",
                  c.r, c.g, c.b, a) +
           "</Vector4>";
}

std::string Named(const char* name)
{
    return std::string(
               "<SingleName version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\"><String name=\"Name\">") +
           name + "</String></SingleName>";
}

// A render mesh in the scenery material: Color2 is the window light, Float2 the share lit.
std::string SceneryMeshComponent(const std::string& mesh, const Vo::SceneryTheme& theme)
{
    return "<RenderMesh version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\"><String name=\"Mesh\">" + mesh +
           "</String><Integer name=\"Material Count\" value=\"1\" /><String "
           "name=\"Material1\">scenery</String>" +
           Colour("Color1", {1.0f, 1.0f, 1.0f}, 1.0f) + Colour("Color2", theme.lamp, 1.0f) +
           Format("<Float name=\"Float2\" value=\"%g\" />", theme.litShare) + "</RenderMesh>";
}

bool BuildMesh(const Vo::SceneryMesh& mesh, const std::string& name, const Hx::Vec3& origin,
               Hx::ResourceManager_& resources, std::string& error)
{
    const std::string raw = std::string(Hx::ResourceManager_::MeshFolder) + name + ".mdl";
    if (!mesh.WriteRaw(raw, origin, error))
        return false;
    if (!resources.ConvertRawMesh(raw.c_str()))
    {
        error = "cannot convert " + raw;
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Generates one level's scenery, writes its meshes and appends its blueprints.
bool BuildLevel(const std::string& sourcePath, const std::string& trackDir, Hx::ResourceManager_& resources,
                std::string& blueprints, std::string& error)
{
    const std::string level = std::filesystem::path(sourcePath).stem().string();
    std::string text;
    Vo::ScenerySource source;
    if (!ReadFile(sourcePath, text, error) || !source.Parse(text, sourcePath, error))
        return false;
    const std::string trackPath = (std::filesystem::path(trackDir) / (source.track + ".track")).string();
    Vo::TrackSource track;
    Vo::RoadFootprint road;
    if (!ReadFile(trackPath, text, error) || !track.Parse(text, trackPath, error))
        return false;
    if (!road.Build(track.GetPieces(), error))
    {
        error = trackPath + ": " + error;
        return false;
    }
    const Vo::SceneryTheme& theme = *Vo::SceneryTheme::Find(source.theme);
    // The generator works in the track's frame; the level places the track at the origin.
    Vo::SceneryGenerator::Layout layout;
    layout.street = source.street;
    if (source.plaza.z > 0.0f)
        layout.plaza =
            Hx::Vec3(source.plaza.x - source.origin.x, source.plaza.y - source.origin.y, source.plaza.z);
    layout.lowMin = source.lowMin - source.origin;
    layout.lowMax = source.lowMax - source.origin;
    layout.lowHeight = source.lowHeight;
    Vo::SceneryGenerator generator(theme, source.seed, source.floor, road, layout);
    generator.Generate();
    const Hx::Vec3& origin = source.origin;

    const std::string prefix = "Scenery_" + level;
    std::string city = "  <GameObjectBlueprint name=\"" + prefix + "_city\"><Components>" +
                       Format(Transform) + Named("city") + "</Components><Children>\n";
    std::string children;
    size_t triangles = 0;
    for (size_t k = 0; k < generator.GetChunks().size(); ++k)
    {
        const Vo::SceneryGenerator::Chunk& chunk = generator.GetChunks()[k];
        const std::string mesh = "scenery_" + level + "_" + std::to_string(k);
        if (!BuildMesh(chunk.mesh, mesh, chunk.origin, resources, error))
            return false;
        triangles += chunk.mesh.TriangleCount();
        const std::string name = prefix + "_" + std::to_string(k);
        city += "    <Child><String name=\"Blueprint Name\">" + name + "</String></Child>\n";
        children += "  <GameObjectBlueprint name=\"" + name + "\"><Components>" +
                    Format(Transform, chunk.origin.x + origin.x, chunk.origin.y + origin.y,
                           chunk.origin.z + origin.z) +
                    SceneryMeshComponent(mesh + ".msh", theme) +
                    "<CulledStatic version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\" /></Components>"
                    "</GameObjectBlueprint>\n";
    }
    city += "  </Children></GameObjectBlueprint>\n";
    const std::string farMesh = "scenery_" + level + "_far";
    if (!BuildMesh(generator.GetFar(), farMesh, Hx::Vec3(0.0f, 0.0f, 0.0f), resources, error))
        return false;
    blueprints += "  <!-- " + level + ": " + source.theme + ", seed " + std::to_string(source.seed) + ", " +
                  std::to_string(generator.GetChunks().size()) + " chunks, " + std::to_string(triangles) +
                  " triangles. -->\n" + city + children;
    // The renderer keeps the far skyline under the camera, at its own height.
    blueprints += "  <GameObjectBlueprint name=\"" + prefix + "_far\"><Components>" +
                  Format(Transform, 0.0f, 0.0f, origin.z) + SceneryMeshComponent(farMesh + ".msh", theme) +
                  Named("vararav") + "</Components></GameObjectBlueprint>\n";
    blueprints += "  <GameObjectBlueprint name=\"" + prefix + "_sky\"><Components>" + Format(Transform) +
                  "<RenderMesh version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\"><String name=\"Mesh\">"
                  "skybox.msh</String><Integer name=\"Material Count\" value=\"1\" /><String "
                  "name=\"Material1\">skydome</String>" +
                  Colour("Color1", theme.zenith, 1.0f) + Colour("Color2", theme.horizon, 1.0f) +
                  Format("<Float name=\"Float2\" value=\"%g\" /><Float name=\"Float3\" value=\"%g\" />",
                         theme.clouds, theme.stars) +
                  "</RenderMesh>" + Named("skybox") + "</Components></GameObjectBlueprint>\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR TRACK_DIR SOURCE.scenery...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> sources;
    for (int i = 3; i < argc; ++i)
        sources.push_back(std::filesystem::absolute(argv[i]).string());
    const std::string trackDir = std::filesystem::absolute(argv[2]).string();
    std::error_code failed;
    std::filesystem::current_path(argv[1], failed);
    if (!failed)
        std::filesystem::create_directories(Hx::ResourceManager_::MeshFolder, failed);
    if (failed)
    {
        std::fprintf(stderr, "build_scenery: %s: %s\n", argv[1], failed.message().c_str());
        return 1;
    }
    // Neither system is initialised: converting needs no window or device.
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    auto resources = std::make_unique<Hx::ResourceManager_>();
    std::string blueprints =
        "<?xml version=\"1.0\" ?>\n<!-- Made by build_scenery from content-src/scenery/: "
        "do not edit. -->\n<GameObjectBlueprints>\n";
    for (const std::string& source : sources)
    {
        std::string error;
        if (!BuildLevel(source, trackDir, *resources, blueprints, error))
        {
            std::fprintf(stderr, "build_scenery: %s\n", error.c_str());
            return 1;
        }
    }
    blueprints += "</GameObjectBlueprints>\n";
    if (!Platform::WriteFileAtomically("Objects/scenery_levels.xml", blueprints.data(), blueprints.size()))
    {
        std::fprintf(stderr, "build_scenery: cannot write Objects/scenery_levels.xml\n");
        return 1;
    }
    return 0;
}
