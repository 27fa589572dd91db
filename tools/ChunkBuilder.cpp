// Builds the chunk library of generated tracks from its legible source (content-src/chunks/
// library.chunks, format in CHUNK-FORMAT.md beside it): for every chunk the OBJ sources of its
// road and trim in OBJ_DIR (which build_meshes and build_physics_meshes turn into meshes), its
// chunk file Levels/AutogenChunks/NAME.TzChunk, the blueprints that show its road and trim
// (Objects/chunks.xml) and the chunk manifest Levels/AutogenChunks/simple.manifest.
// Usage: build_chunks CONTENT_DIR OBJ_DIR SOURCE.chunks
//        build_chunks --names SOURCE.chunks   (prints the chunk names, one a line)
//        build_chunks --centre SOURCE.chunks CONTENT_DIR SEED LENGTH   (prints the centre line of
//                     the track the generator lays with that seed and length, "x y z" a line, for
//                     steering recorded drives along it; the chunks' names go to standard error)
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"
#include "levels/autogen/LevelChunk.h"
#include "tools/tracks/TrackSource.h"
#include "tools/tracks/TrackSweep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// One place line: a blueprint put at a mark of the chunk's track, with reverse turning it half
// round about the road's up axis.
struct PlacedObject
{
    std::string blueprint;
    std::string mark;
    bool reverse = false;
    // A light from high on the left ahead, as the race levels' sun stands.
    bool sun = false;
};

// One chunk as ParseLibrary reads it. Its settings are taken apart here, while the lines of the
// road itself stay as text until Build hands them to TrackSource.
struct ChunkSource
{
    std::string name;
    float difficulty = 0.5f;
    bool checkpoint = false;
    bool start = false;
    bool finish = false;
    std::vector<PlacedObject> objects;
    // "level", or the name of an earlier chunk whose exit (placed level) this chunk may follow.
    std::vector<std::string> allowedAfter;
    // Holds one line for each library line after the chunk line, blank where that line held a
    // setting or nothing. Line k of it is therefore line firstLine + k of the library.
    std::string track;
    int firstLine = 0;
};

// Splits the library into chunks in file order, which Build relies on when it looks up allow
// names. A chunk line opens a chunk, and what follows belongs to it until the next one. On false,
// error says what went wrong and chunks may be partly filled.
bool ParseLibrary(const std::string& path, std::vector<ChunkSource>& chunks, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        // getline leaves the carriage return of Windows line endings on the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Cuts off a comment for the words below; without a # find gives npos and substr takes the
        // whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        if (!(words >> word))
        {
            // Keeps the track text in step with the library's lines. Before the first chunk there
            // is no text to keep in step.
            if (!chunks.empty())
                chunks.back().track += "\n";
            continue;
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (word == "chunk")
        {
            ChunkSource chunk;
            chunk.firstLine = number;
            // The name becomes part of file names and blueprint names, so it is checked before
            // anything is built from it.
            if (!(words >> chunk.name) || !Vo::LevelChunk::IsSafeName(chunk.name))
            {
                error = where + "a chunk needs a plain name";
                return false;
            }
            chunks.push_back(chunk);
            // Adds no line to the track text, since firstLine already counts this one.
            continue;
        }
        if (chunks.empty())
        {
            error = where + "\"chunk NAME\" must come first";
            return false;
        }
        // Taken anew for each line, because push_back above may move the chunks in memory.
        ChunkSource& chunk = chunks.back();
        if (word == "difficulty")
        {
            if (!(words >> chunk.difficulty))
            {
                error = where + "difficulty needs a number";
                return false;
            }
        }
        else if (word == "checkpoint" || word == "start" || word == "finish")
            (word == "checkpoint" ? chunk.checkpoint : word == "start" ? chunk.start : chunk.finish) = true;
        else if (word == "allow")
        {
            // Several allow lines add up. Whether the named chunk exists is left to Build, which
            // keeps the exits of the chunks before.
            std::string after;
            if (!(words >> after))
            {
                error = where + "allow needs \"level\" or a chunk name";
                return false;
            }
            chunk.allowedAfter.push_back(after);
        }
        else if (word == "place")
        {
            PlacedObject object;
            std::string option;
            if (!(words >> object.blueprint >> object.mark))
            {
                error = where + "place needs a blueprint and a mark";
                return false;
            }
            while (words >> option)
                (option == "sun" ? object.sun : object.reverse) = option == "sun" || option == "reverse";
            chunk.objects.push_back(object);
        }
        else
        {
            // Any other word is taken to belong to the road, and its line is passed on whole,
            // comment included, for TrackSource to read.
            chunk.track += line;
            chunk.track += "\n";
            continue;
        }
        // A setting leaves an empty line in its place, again for the line numbers.
        chunk.track += "\n";
    }
    return true;
}

void AppendVector(Hx::HexialValue* parent, const char* name, const Hx::Vec3& v)
{
    Hx::HexialValue* value = parent->appendChildOfType("Vector3");
    const float elements[3] = {v.x, v.y, v.z};
    value->writeFloats(elements, 3);
    value->setName(name);
    value->storeTypeName("Vector3");
}

// Adds a GameObject that names its blueprint in an attribute and carries a Transform with position
// and orientation. The chunk's own road and trim go through here as well as its placed objects.
void AppendObject(Hx::HexialValue* list, const std::string& blueprint, const Vo::TrackFrame& frame,
                  bool reverse, bool sun = false)
{
    Hx::HexialValue* object = list->appendChildOfType("GameObject");
    object->setKind(Hx::HexialObject);
    object->appendAttribute(Hx::HexialString)->assignString(blueprint, "blueprint", "String");
    Hx::HexialValue* components = object->appendChildOfType("Components");
    components->setKind(Hx::HexialObject);
    Hx::HexialValue* transform = components->appendChildOfType("Transform");
    transform->setKind(Hx::HexialObject);
    AppendVector(transform, "position", frame.position);
    // Right and forward change sign together, which makes a half turn about up. Changing one alone
    // would mirror the object.
    const float side = reverse ? -1.0f : 1.0f;
    const Hx::Mtx33 road(frame.right * side, frame.forward * side, frame.up);
    // The fixed rotation is combined with the road's axes, after any reversal, so the light's
    // direction also depends on how the road lies at the mark.
    const Hx::Mtx33 axes = sun ? road * Hx::Mtx33(0.789352f, -0.504087f, 0.350456f, 0.613941f, 0.648112f,
                                                  -0.450586f, 0.0f, 0.57083f, 0.821068f)
                               : road;
    Hx::HexialValue* orientation = transform->appendChildOfType("Matrix3x3");
    orientation->writeFloats(axes.m, 9);
    orientation->setName("orientation");
    orientation->storeTypeName("Matrix3x3");
}

// Widens the box to take in the mesh's corners. low and high must hold a box before the call; an
// empty mesh leaves them as they are, and calls for several meshes add up.
void Grow(const Vo::TrackMesh& mesh, Hx::Vec3& low, Hx::Vec3& high)
{
    for (const Vo::TrackMesh::Corner& corner : mesh.GetCorners())
    {
        const Hx::Vec3& p = corner.position;
        low = Hx::Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Hx::Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
}

// A printf format that Build fills with eleven strings, in this order: name and part for the
// blueprint, name and part for the mesh, the material, three colour values, name and part for the
// collider, and further components. A change to the placeholders needs the same change there, and
// a literal percent sign would have to be doubled.
const char* const BlueprintText = R"(  <GameObjectBlueprint name="Chunk_%s_%s">
    <Components>
      <Transform version="0" Play="1" Pause="1" DevPause="1">
        <Vector3 name="position"><Float value="0" /><Float value="0" /><Float value="0" /></Vector3>
        <Vector3 name="scale"><Float value="1" /><Float value="1" /><Float value="1" /></Vector3>
        <Matrix3x3 name="orientation">
          <Float value="1" /><Float value="0" /><Float value="0" />
          <Float value="0" /><Float value="1" /><Float value="0" />
          <Float value="0" /><Float value="0" /><Float value="1" />
        </Matrix3x3>
      </Transform>
      <RenderMesh version="0" Play="1" Pause="1" DevPause="1">
        <String name="Mesh">chunk_%s_%s.msh</String>
        <Integer name="Material Count" value="1" />
        <String name="Material1">%s</String>
        <Vector4 name="Color1"><Float value="%s" /><Float value="%s" /><Float value="%s" /><Float value="1" /></Vector4>
      </RenderMesh>
      <ColliderTriMesh version="0" Play="1" Pause="1" DevPause="1">
        <String name="Material">Road</String>
        <String name="File">chunk_%s_%s.pmsh</String>
      </ColliderTriMesh>
%s    </Components>
  </GameObjectBlueprint>
)";

// The road's end points for the editor's snapping: 1 its entry, facing back out of it, and 2 its
// exit, facing on.
std::string RoadEndPoints(const Vo::TrackFrame& end)
{
    // Gives one Float element per number with six decimals, so 0.5 becomes 0.500000.
    const auto floats = [](const float* values, int count)
    {
        std::string text;
        char value[48];
        for (int i = 0; i < count; ++i)
        {
            // As the engine writes a float, so that the file reads back and writes again the same.
            std::snprintf(value, sizeof value, "<Float value=\"%f\" />", static_cast<double>(values[i]));
            text += value;
        }
        return text;
    };
    // A half turn about up: right points along -X and forward along -Y, against the way the road
    // sets out.
    const Hx::Mtx33 entry(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    const Hx::Mtx33 exit(end.right, end.forward, end.up);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float at[3] = {end.position.x, end.position.y, end.position.z};
    return "      <RoadData version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">\n"
           "        <Integer name=\"EndPointCount\" value=\"2\" />\n"
           "        <Matrix3x3 name=\"Ori1\">" +
           floats(entry.m, 9) + "</Matrix3x3>\n        <Vector3 name=\"Pos1\">" + floats(origin, 3) +
           "</Vector3>\n        <Matrix3x3 name=\"Ori2\">" + floats(exit.m, 9) +
           "</Matrix3x3>\n        <Vector3 name=\"Pos2\">" + floats(at, 3) +
           "</Vector3>\n      </RoadData>\n";
}

// Sweeps the track text into road and trim meshes, writes their OBJ files and the chunk file, and
// appends two blueprints to the open file. exits carries the exit orientations from call to call,
// so the chunks must come in library order. On false, error is set and files already written stay.
bool Build(const ChunkSource& source, const std::string& content, const std::string& objDir, FILE* blueprints,
           std::map<std::string, Hx::Mtx33>& exits, std::string& error)
{
    Vo::TrackSource text;
    Vo::TrackSweep sweep;
    // Blank lines keep the library's line numbers in the track's errors.
    if (!text.Parse(std::string(static_cast<size_t>(source.firstLine), '\n') + source.track, source.name,
                    error) ||
        !sweep.Build(text.GetPieces(), error))
    {
        error = source.name + ": " + error;
        return false;
    }
    if (sweep.GetRoad().IsEmpty() || sweep.GetTrim().IsEmpty())
    {
        error = source.name + ": the chunk has no road";
        return false;
    }
    // The exit is where the last piece ends. It serves the end snap, the mark "end" and the road's
    // second end point, so the three agree.
    const Vo::TrackFrame end = sweep.GetPieceEnds().empty() ? Vo::TrackFrame() : sweep.GetPieceEnds().back();

    Vo::LevelChunk chunk;
    chunk.name = source.name;
    chunk.SetEndSnap(end.position, Hx::Mtx33(end.right, end.forward, end.up));
    // Both corners start at the origin, where the road enters, so the box holds that point
    // whatever the meshes add.
    chunk.boundsMin = chunk.boundsMax = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Grow(sweep.GetRoad(), chunk.boundsMin, chunk.boundsMax);
    Grow(sweep.GetTrim(), chunk.boundsMin, chunk.boundsMax);
    chunk.checkpoint = source.checkpoint;
    chunk.start = source.start;
    chunk.finish = source.finish;
    chunk.difficulty = source.difficulty;
    // Entered before the allow lines are looked up, so a chunk can also name itself.
    exits[source.name] = chunk.endSnapOrientation;
    for (const std::string& after : source.allowedAfter)
    {
        // "level" needs no entry in exits, as it stands for the identity orientation. found is
        // read further down only for other names, which have passed this test by then.
        const auto found = exits.find(after);
        if (after != "level" && found == exits.end())
        {
            error = source.name + ": allow names no earlier chunk " + after;
            return false;
        }
        chunk.AddAllowedOrientation(after == "level" ? Hx::Mtx33::Identity() : found->second);
    }

    Hx::HexialDataMap map;
    // The objects below are appended to the list that WriteToMap returns, so they must all be in
    // place before saveToFile writes the map.
    Hx::HexialValue* list = chunk.WriteToMap(map);
    for (const char* part : {"road", "trim"})
    {
        // The default frame puts both parts at the chunk's own origin. The name must match the one
        // in BlueprintText, Chunk_NAME_road or Chunk_NAME_trim; the OBJ and mesh files use the
        // same pattern with a small c.
        AppendObject(list, "Chunk_" + source.name + "_" + part, Vo::TrackFrame(), false);
        if (!(part[0] == 'r' ? sweep.GetRoad() : sweep.GetTrim())
                 .WriteObj(objDir + "/chunk_" + source.name + "_" + part + ".obj", source.name + " " + part,
                           error))
            return false;
        const bool road = part[0] == 'r';
        // The colours go in as text because the format takes strings only. The road alone gets end
        // points; the trim fills the last place with an empty string.
        std::fprintf(blueprints, BlueprintText, source.name.c_str(), part, source.name.c_str(), part,
                     road ? "trackroad" : "painted", road ? "1" : "0.55", road ? "1" : "0.57",
                     road ? "1" : "0.62", source.name.c_str(), part, road ? RoadEndPoints(end).c_str() : "");
    }
    for (const PlacedObject& object : source.objects)
    {
        // "start" keeps this default frame, the chunk's entry. It and "end" are tested before the
        // track's own marks, so a mark of either name in the track is not looked up.
        Vo::TrackFrame frame;
        if (object.mark == "end")
            frame = end;
        else if (object.mark != "start")
        {
            const auto found = sweep.GetMarks().find(object.mark);
            if (found == sweep.GetMarks().end())
            {
                error = source.name + ": no mark " + object.mark;
                return false;
            }
            frame = found->second;
        }
        AppendObject(list, object.blueprint, frame, object.reverse, object.sun);
    }
    const std::string path = content + "/" + chunk.GetPath();
    if (Hx::HexialDataMap::saveToFile(path.c_str(), &map) <= 0)
    {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// The generated track's centre line: each chunk's own, under its placement.
int PrintCentreLine(const std::vector<ChunkSource>& chunks, const char* content, uint32_t seed, int length)
{
    // main has read the library before this call, so a relative SOURCE path is still taken from
    // the folder the tool was started in. From here on relative paths begin at the content folder.
    if (chdir(content) != 0)
    {
        std::fprintf(stderr, "build_chunks: no folder %s\n", content);
        return 1;
    }
    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    Vo::LevelAutogen generator(&catalogue);
    // Seed and length are set before the generation calls, since together they decide which track
    // comes out.
    generator.SetSeed(seed);
    generator.lengthToGenerate = length;
    generator.GenerateLevel();
    // The generator reports its steps on standard output, which carries the line here.
    std::fflush(stdout);
    // Keeps a copy of the real standard output to return to while descriptor 1 points at
    // /dev/null. The flush just before sends out any older text first, which would otherwise be
    // lost there.
    const int saved = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    generator.GenerateTrack();
    // Empties the generator's text into /dev/null. Left in the buffer, it would come out after the
    // switch back, among the coordinates.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(nowhere);
    close(saved);
    if (!generator.HasFinish())
    {
        std::fprintf(stderr, "build_chunks: seed %u makes no track\n", seed);
        return 1;
    }
    for (const Vo::PlacedChunk& placed : generator.GetPlacedChunks())
    {
        // The generator knows its chunks from the manifest, while their shapes come from the
        // library, so the two are matched by name. The test for a chunk the library lacks comes
        // first below, because source is dereferenced right after it.
        const auto source = std::find_if(chunks.begin(), chunks.end(),
                                         [&](const ChunkSource& c) { return c.name == placed.chunk->name; });
        Vo::TrackSource text;
        Vo::TrackSweep sweep;
        std::string error;
        if (source == chunks.end() || !text.Parse(source->track, source->name, error) ||
            !sweep.Build(text.GetPieces(), error))
        {
            std::fprintf(stderr, "build_chunks: chunk %s: %s\n", placed.chunk->name.c_str(), error.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s\n", placed.chunk->name.c_str());
        for (const Vo::TrackSweep::Cut& cut : sweep.GetCentreLine())
        {
            // From the chunk's space to the track's: scale, then turn, then move. A point (0, 10,
            // 0) in a chunk at scale 2, unturned and placed at (100, 0, 0), prints as 100.000
            // 20.000 0.000.
            const Hx::Vec3 at = placed.position + placed.orientation * (cut.frame.position * placed.scale);
            std::printf("%.3f %.3f %.3f\n", at.x, at.y, at.z);
        }
    }
    return 0;
}

} // namespace

// The number of arguments together with the first one selects the mode. The exit code is 2 for
// wrong usage, 1 for a failure and 0 for success.
int main(int argc, char** argv)
{
    std::vector<ChunkSource> chunks;
    std::string error;
    if (argc == 3 && std::string(argv[1]) == "--names")
    {
        if (!ParseLibrary(argv[2], chunks, error))
        {
            std::fprintf(stderr, "build_chunks: %s\n", error.c_str());
            return 1;
        }
        for (const ChunkSource& chunk : chunks)
            std::printf("%s\n", chunk.name.c_str());
        return 0;
    }
    if (argc == 6 && std::string(argv[1]) == "--centre")
    {
        if (!ParseLibrary(argv[2], chunks, error))
        {
            std::fprintf(stderr, "build_chunks: %s\n", error.c_str());
            return 1;
        }
        // strtoul and atoi give 0 for text that does not start with a number, so such a seed means
        // seed 0.
        return PrintCentreLine(chunks, argv[3], static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)),
                               std::atoi(argv[5]));
    }
    if (argc != 4)
    {
        std::fprintf(stderr,
                     "usage: %s CONTENT_DIR OBJ_DIR SOURCE.chunks\n       %s --names SOURCE.chunks\n"
                     "       %s --centre SOURCE.chunks CONTENT_DIR SEED LENGTH\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const std::string content = argv[1];
    const std::string objDir = argv[2];
    if (!ParseLibrary(argv[3], chunks, error))
    {
        std::fprintf(stderr, "build_chunks: %s\n", error.c_str());
        return 1;
    }
    std::error_code made;
    // The code in made is not looked at; a missing folder shows when a file in it cannot be
    // written. The Objects folder under CONTENT_DIR is not made here and must exist already.
    std::filesystem::create_directories(objDir, made);
    std::filesystem::create_directories(content + "/" + Vo::LevelChunk::Folder, made);
    const std::string blueprintPath = content + "/Objects/chunks.xml";
    FILE* blueprints = std::fopen(blueprintPath.c_str(), "w");
    if (!blueprints)
    {
        std::fprintf(stderr, "build_chunks: %s cannot be written\n", blueprintPath.c_str());
        return 1;
    }
    std::fprintf(blueprints,
                 "<?xml version=\"1.0\" ?>\n<!-- Made by build_chunks from content-src/chunks: the road "
                 "and trim of every chunk of generated tracks. -->\n<GameObjectBlueprints>\n");
    // Folder has to end in a slash, as the file name is joined straight to it.
    std::ofstream manifest(content + "/" + Vo::LevelChunk::Folder + "simple.manifest");
    manifest << "// Made by build_chunks: every chunk a generated track may use.\nPATH = "
                "\"Levels/AutogenChunks\"\n"
                "EXT = \"TzChunk\"\n";
    // Shared by the calls of Build below, which is how allow finds the exit of a chunk built
    // before.
    std::map<std::string, Hx::Mtx33> exits;
    for (const ChunkSource& chunk : chunks)
    {
        // The first bad chunk ends the run; what was written for the chunks before it stays on
        // disk.
        if (!Build(chunk, content, objDir, blueprints, exits, error))
        {
            std::fclose(blueprints);
            std::fprintf(stderr, "build_chunks: %s\n", error.c_str());
            return 1;
        }
        // A chunk is listed only after Build has succeeded for it.
        manifest << "\"" << chunk.name << "\"\n";
    }
    std::fprintf(blueprints, "</GameObjectBlueprints>\n");
    std::fclose(blueprints);
    // A stream that could not be opened stays in its failed state through the writes, so this test
    // covers the opening of the manifest too.
    return manifest ? 0 : 1;
}
