#pragma once
#include <string>

namespace Vo
{

// The object description of a mesh dropped on the window, made once from a template whose
// name stands for the mesh's: a second drop of the same mesh keeps the description it has.
class DroppedMeshDescription
{
public:
    // Writes folder + name + ".xml" from folder + templateName + ".xml", every occurrence of
    // the template's name replaced by `name`, unless the description can already be read.
    // Prints "saved: PATH" when written and "failed to open: PATH" when the template cannot be
    // read or the description not written. Returns the description's path either way.
    static std::string Write(const std::string& folder, const std::string& templateName,
                             const std::string& name);
};

} // namespace Vo
