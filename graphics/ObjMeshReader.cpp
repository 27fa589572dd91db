/*
 * Walks an OBJ text line by line, collects positions, normals and texture coordinates in lists,
 * and turns each accepted face into three corners as soon as it is met. A face is resolved against
 * the lists as they stand at that moment, so an entry has to come before the faces that use it.
 * The lists are emptied at the start of a read, while the caller's corners are only added to. A
 * bad reference ends the read with the earlier triangles already appended.
 */
#include "graphics/ObjMeshReader.h"

#include "graphics/GraphicsManager_.h"
#include "platform/text/TextTrim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vo
{

namespace
{

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

Hx::Vec3 ReadVector(const std::string& line, const char* format)
{
    Hx::Vec3 v;
    std::sscanf(line.c_str(), format, &v.x, &v.y, &v.z);
    return v;
}

// Reads "p/t/n" of a face corner as written: three integers, each after optional blanks.
bool ReadTriple(const char*& at, long (&values)[3])
{
    for (int k = 0; k < 3; ++k)
    {
        char* end = nullptr;
        values[k] = std::strtol(at, &end, 10);
        if (end == at)
            return false;
        at = end;
        // The slash has to follow the number directly. "1//3" fails in the next round, where
        // strtol finds no digits.
        if (k < 2 && *at++ != '/')
            return false;
    }
    return true;
}

// The 0-based entry an OBJ index names among `count` entries read so far, or -1.
long Resolve(long index, size_t count)
{
    // With 8 entries, 1 gives 0, 8 gives 7, -1 gives 7 and -8 gives 0; 0, 9 and -9 give -1.
    const long size = static_cast<long>(count);
    if (index > 0 && index <= size)
        return index - 1;
    if (index < 0 && index >= -size)
        return size + index;
    return -1;
}

} // namespace

bool ObjMeshReader::Read(const char* text, size_t size, std::vector<Hx::RawMeshCorner>& corners,
                         std::string& fault)
{
    positions.clear();
    normals.clear();
    textureCoordinates.clear();
    size_t at = 0;
    // A UTF-8 byte order mark would keep the first line from matching any prefix.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        at = 3;
    for (unsigned lineNumber = 1; at < size; ++lineNumber)
    {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
        const size_t length = end ? static_cast<size_t>(end - (text + at)) : size - at;
        std::string line(text + at, length);
        // After a last line without a line break this ends one past the size, which the loop's
        // condition allows for.
        at += length + 1;
        // A NUL inside the text would hide the rest of the line from the readers below.
        line.resize(std::strlen(line.c_str()));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        // The blank in the prefix keeps "vn" and "vt" lines from being taken for positions.
        if (StartsWith(line, "v "))
            positions.push_back(ReadVector(line, "v %f %f %f"));
        else if (StartsWith(line, "vn"))
            normals.push_back(ReadVector(line, "vn %f %f %f"));
        else if (StartsWith(line, "vt"))
            textureCoordinates.push_back(ReadVector(line, "vt %f %f %f"));
        else if (StartsWith(line, "f") && !ReadFace(line, corners, fault))
        {
            // ReadFace leaves only the kind of entry in fault; the sentence is built around it
            // here, where the line number is known.
            fault = "the face on line " + std::to_string(lineNumber) + " refers to a missing " + fault;
            return false;
        }
    }
    return true;
}

bool ObjMeshReader::ReadFace(const std::string& line, std::vector<Hx::RawMeshCorner>& corners,
                             std::string& fault)
{
    const char* at = line.c_str() + 1;
    long triples[3][3];
    for (long(&triple)[3] : triples)
        if (!ReadTriple(at, triple))
            return true;
    while (Platform::IsBlank(*at))
        ++at;
    // Anything left after the third corner, such as the fourth of a quad, passes the whole face
    // over without an error.
    if (*at != 0)
        return true;

    // Gathered apart from the result, so that a bad reference in a later corner leaves no part of
    // the triangle behind.
    Hx::RawMeshCorner triangle[3];
    for (int i = 0; i < 3; ++i)
    {
        const long position = Resolve(triples[i][0], positions.size());
        const long texture = Resolve(triples[i][1], textureCoordinates.size());
        const long normal = Resolve(triples[i][2], normals.size());
        if (position < 0 || texture < 0 || normal < 0)
        {
            fault = position < 0 ? "position" : texture < 0 ? "texture coordinate" : "normal";
            return false;
        }
        Hx::RawMeshCorner& corner = triangle[i];
        corner.position = positions[static_cast<size_t>(position)];
        corner.normal = normals[static_cast<size_t>(normal)];
        corner.color = 0xFFFFFFFF;
        corner.u = textureCoordinates[static_cast<size_t>(texture)].x;
        corner.v = -textureCoordinates[static_cast<size_t>(texture)].y;
        corner.group = 0;
    }
    // Needs all three corners filled in, so it comes after the loop and before they are copied
    // out.
    GraphicsManager_::ComputeTriangleTangents(triangle[0], triangle[1], triangle[2]);
    corners.insert(corners.end(), triangle, triangle + 3);
    return true;
}

} // namespace Vo
