/*
 * Makes an object description by copying a template's text with one name swapped for another. An
 * existing target is left untouched, and the result goes through an atomic writer. The returned
 * path is the same on success and failure, so only the printed line tells them apart.
 */
#include "levels/DroppedMeshDescription.h"

#include "platform/AtomicFileWriter.h"
#include "platform/PathResolver.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace Vo
{

namespace
{

// Object descriptions are a few kilobytes; a larger template is not one.
constexpr std::streamsize MaxTemplateBytes = 1 << 20;

bool Readable(const std::string& path)
{
    return std::ifstream(Platform::ResolvePath(path), std::ios::binary).good();
}

} // namespace

std::string DroppedMeshDescription::Write(const std::string& folder, const std::string& templateName,
                                          const std::string& name)
{
    const std::string target = folder + name + ".xml";
    if (Readable(target))
        return target;
    const std::string templatePath = folder + templateName + ".xml";
    std::ifstream in(Platform::ResolvePath(templatePath), std::ios::binary);
    // One byte more than the limit, so a larger file shows itself by filling the extra byte, while
    // one of exactly 1048576 bytes still passes.
    std::string text(static_cast<size_t>(MaxTemplateBytes) + 1, '\0');
    in.read(text.data(), MaxTemplateBytes + 1);
    // A short read sets eof and is the normal case. A file that did not open has neither state and
    // ends here.
    if (!in.good() && !in.eof())
    {
        std::printf("failed to open: %s\n", templatePath.c_str());
        return target;
    }
    if (in.gcount() > MaxTemplateBytes)
    {
        std::printf("failed to open: %s (larger than 1 MB)\n", templatePath.c_str());
        return target;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    // The search goes on after the inserted name, so replacing "Box" with "BoxBig" does not find
    // its own output and loop forever. An empty template name is excluded because it would match
    // at every position.
    for (size_t at = text.find(templateName); !templateName.empty() && at != std::string::npos;
         at = text.find(templateName, at + name.size()))
        text.replace(at, templateName.size(), name);

    Platform::AtomicFileWriter writer;
    FILE* out = writer.Open(target);
    if (out && std::fwrite(text.data(), 1, text.size(), out) != text.size())
        writer.MarkFailed();
    if (!out || !writer.Commit(false))
    {
        std::printf("failed to open: %s\n", target.c_str());
        return target;
    }
    std::printf("saved: %s\n", target.c_str());
    return target;
}

} // namespace Vo
