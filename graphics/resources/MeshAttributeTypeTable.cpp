/*
 * Maps attribute type names to small codes through one table, built on the first call and shared
 * by later ones.
 */
#include "graphics/resources/MeshAttributeTypeTable.h"

namespace Hx
{

const std::unordered_map<std::string, int>& GetMeshAttributeTypeTable()
{
    static const std::unordered_map<std::string, int> table = {
        {"defined", 0}, {"float1", 1},  {"float2", 2}, {"float3", 3},
        {"float4", 4},  {"ushort1", 5}, {"uchar4", 6}, {"unknown", MeshAttributeType_Unknown}};
    return table;
}

} // namespace Hx
