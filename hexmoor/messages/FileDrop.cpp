/*
 * Sorts a dropped path into a kind by its extension and extracts the bare file name.
 */
#include "hexmoor/messages/FileDrop.h"

#include <utility>

namespace Hx
{

namespace
{

// The position in this table is the kind number, so "xml" gives 1; the match is case-sensitive.
const char* const kindExtensions[] = {"txt", "xml", "hie", "lua", "fbx", "bin", "obj", "png"};

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

// KindOfPath reads the member path, as the parameter has been moved from; path must therefore be
// declared before kind.
FileDrop::FileDrop(std::string droppedPath)
    : IMessage(Id), path(std::move(droppedPath)), kind(KindOfPath(path))
{
}

int FileDrop::KindOfPath(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // A dot that starts the file name marks no extension, so "dir/.txt" is OtherKind.
    if (dot == std::string::npos || dot == 0 || IsSeparator(path[dot - 1]))
        return OtherKind;
    const std::string extension = path.substr(dot + 1);
    for (int kind = 0; kind < OtherKind; ++kind)
        if (extension == kindExtensions[kind])
            return kind;
    return OtherKind;
}

std::string FileDrop::GetBaseName() const
{
    const size_t separator = path.find_last_of("/\\");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = path.rfind('.');
    const size_t end = dot == std::string::npos || dot <= start ? path.size() : dot;
    return path.substr(start, end - start);
}

} // namespace Hx
