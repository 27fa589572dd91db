#pragma once
#include "tools/models/ModelShape.h"

#include <string>
#include <vector>

namespace Vo
{

// Reads the legible model format (content-src/models/MODEL-FORMAT.md): one setting or shape per
// line, '#' comments; lofts and lathes gather the section or ring lines up to their "end". The
// surface settings hold for the shapes that follow them.
class ModelSource
{
public:
    static constexpr int MaxGroups = 8;
    static constexpr int Bands = 4;
    static constexpr int MaxSides = 64;
    static constexpr size_t MaxShapes = 512;
    static constexpr size_t MaxSectionsPerShape = 64;

    // False, with "name:line: reason", at the first line that does not read.
    bool Parse(const std::string& text, const std::string& name, std::string& error);

    const std::vector<ModelShape>& GetShapes() const { return shapes; }
    const std::vector<std::string>& GetGroups() const { return groups; }
    // The largest angle in degrees between the faces across which normals are smoothed.
    float GetSmoothAngle() const { return smoothAngle; }

private:
    bool ParseLine(const std::vector<std::string>& words, std::string& reason);
    bool ParseShape(const std::vector<std::string>& words, std::string& reason);
    bool CloseShape(std::string& reason);

    std::vector<ModelShape> shapes;
    std::vector<std::string> groups;
    float smoothAngle = 30.0f;
    ModelShape surface;
    // The loft or lathe whose lines are being read, if any.
    bool open = false;
};

} // namespace Vo
