#pragma once
#include "physics/PhysicsMesh.h"

#include <vector>

// A triangle of the benchmarks' meshes: its normal from the winding, material 7.
inline Hx::PhysicsMesh::Triangle BenchTriangle(const Hx::Vec3& a, const Hx::Vec3& b, const Hx::Vec3& c)
{
    return Hx::PhysicsMesh::Triangle{{a, b, c}, (b - a).Cross(c - a).Normalize(), 7};
}

// A terrain of columns x rows unit cells of two triangles each, row by row, the corner (i, j)
// standing at (i, j, height(i, j)).
template <typename Height>
std::vector<Hx::PhysicsMesh::Triangle> HeightField(int columns, int rows, Height height)
{
    auto at = [&height](int i, int j)
    {
        const float x = static_cast<float>(i), y = static_cast<float>(j);
        return Hx::Vec3(x, y, height(x, y));
    };
    std::vector<Hx::PhysicsMesh::Triangle> triangles;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            triangles.push_back(BenchTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            triangles.push_back(BenchTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    return triangles;
}
