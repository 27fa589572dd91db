#pragma once
#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The object trees that `--dump-objects-every` printed in a game's log, in frame order, with
// where in the log each starts, so that a log line can be placed between two of them.
class ObjectDump
{
public:
    struct Point
    {
        double x = 0, y = 0, z = 0;

        double DistanceTo(const Point& other) const
        {
            return std::hypot(x - other.x, y - other.y, z - other.z);
        }
        // Along the ground alone.
        double FlatDistanceTo(const Point& other) const { return std::hypot(x - other.x, y - other.y); }
    };

    // One object of a tree: its name, blueprint, world position, how deep it hangs below a
    // top-level object (0 for one) and its component lines ("ColliderTriMesh [20] inactive").
    struct Object
    {
        int id = 0;
        std::string name;
        std::string blueprint;
        Point at;
        int depth = 0;
        std::vector<std::string> components;

        bool HasComponent(const std::string& line) const
        {
            for (const std::string& component : components)
                if (component == line)
                    return true;
            return false;
        }
    };

    struct Tree
    {
        int frame = 0;
        size_t start = 0;
        std::vector<Object> objects;

        std::vector<const Object*> All(const std::string& blueprint) const
        {
            std::vector<const Object*> found;
            for (const Object& object : objects)
                if (object.blueprint == blueprint)
                    found.push_back(&object);
            return found;
        }
        // The first object of the blueprint, null when there is none.
        const Object* First(const std::string& blueprint) const
        {
            for (const Object& object : objects)
                if (object.blueprint == blueprint)
                    return &object;
            return nullptr;
        }
        // The object of the blueprint standing at `at`, null when there is none.
        const Object* Near(const std::string& blueprint, const Point& at) const
        {
            for (const Object& object : objects)
                if (object.blueprint == blueprint && object.at.DistanceTo(at) < 0.01)
                    return &object;
            return nullptr;
        }
        std::optional<Point> Car() const
        {
            for (const Object& object : objects)
                if (object.name == "Car")
                    return object.at;
            return std::nullopt;
        }
    };

    // A line of the log and where it starts.
    struct Line
    {
        size_t start = 0;
        std::string text;
    };

    explicit ObjectDump(std::string printed) : log(std::move(printed))
    {
        static const std::regex header(R"(^After frame (\d+): Object tree)");
        static const std::regex object(
            R"re(^( *)object #(\d+) "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
        static const std::regex component(R"(^ *component (.*)$)");
        std::istringstream in(log);
        std::smatch match;
        size_t at = 0;
        for (std::string line; std::getline(in, line); at += line.size() + 1)
            if (std::regex_search(line, match, header))
                trees.push_back({std::stoi(match[1]), at, {}});
            else if (trees.empty())
                continue;
            else if (std::regex_search(line, match, object))
                trees.back().objects.push_back(
                    {std::stoi(match[2]),
                     match[3],
                     match[4],
                     {std::stod(match[5]), std::stod(match[6]), std::stod(match[7])},
                     static_cast<int>(match[1].length()),
                     {}});
            else if (std::regex_search(line, match, component) && !trees.back().objects.empty())
                trees.back().objects.back().components.push_back(match[1]);
    }

    // The tree printed after that frame, null when there is none.
    const Tree* At(int frame) const
    {
        for (const Tree& tree : trees)
            if (tree.frame == frame)
                return &tree;
        return nullptr;
    }
    // The last tree printed before that place in the log, null when there is none or the place
    // is npos.
    const Tree* Before(size_t place) const
    {
        const Tree* last = nullptr;
        for (const Tree& tree : trees)
            if (tree.start < place)
                last = &tree;
        return place == std::string::npos ? nullptr : last;
    }
    // The first tree printed after that place in the log, null when there is none.
    const Tree* After(size_t place) const
    {
        for (const Tree& tree : trees)
            if (tree.start > place)
                return &tree;
        return nullptr;
    }
    // The first tree that holds an object of the blueprint, null when there is none.
    const Tree* FirstWith(const std::string& blueprint) const
    {
        for (const Tree& tree : trees)
            if (tree.First(blueprint))
                return &tree;
        return nullptr;
    }

    // The lines of the log that start with `prefix`, in order.
    std::vector<Line> Lines(const std::string& prefix) const
    {
        std::vector<Line> found;
        for (size_t at = 0; at < log.size();)
        {
            const size_t end = std::min(log.find('\n', at), log.size());
            if (log.compare(at, prefix.size(), prefix) == 0)
                found.push_back({at, log.substr(at, end - at)});
            at = end + 1;
        }
        return found;
    }

    const std::string log;
    std::vector<Tree> trees;
};
