#pragma once
#include <string>
#include <unordered_map>

namespace Hx
{

// Type names of chunk-mesh attributes and their codes: "defined" 0, "float1" 1 .. "float4"
// 4, "ushort1" 5, "uchar4" 6; a name not in the table takes the code of "unknown".
const std::unordered_map<std::string, int>& GetMeshAttributeTypeTable();

constexpr int MeshAttributeType_Unknown = 7;

} // namespace Hx
