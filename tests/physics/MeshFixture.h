#pragma once
#include "physics/PhysicsMesh.h"
#include "physics/narrowphase/ContactSink.h"

#include <cstdint>
#include <vector>

// The pieces the tests build their own physics meshes from, and a sink that keeps what the
// mesh walks hand it.

// The triangle a, b, c with the right-hand unit normal.
inline Hx::PhysicsMesh::Triangle MeshTriangle(const Hx::Vec3& a, const Hx::Vec3& b, const Hx::Vec3& c,
                                              uint32_t edgeFlags = 0)
{
    return Hx::PhysicsMesh::Triangle{{a, b, c}, (b - a).Cross(c - a).Normalize(), edgeFlags};
}

// The twelve triangles of a closed box from lo to hi, facing out.
inline void AddBoxTriangles(Hx::PhysicsMesh& mesh, const Hx::Vec3& lo, const Hx::Vec3& hi,
                            uint32_t edgeFlags = 0)
{
    Hx::Vec3 c[8];
    for (int k = 0; k < 8; ++k)
        c[k] = Hx::Vec3(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
    {
        mesh.triangles.push_back(MeshTriangle(c[f[0]], c[f[1]], c[f[2]], edgeFlags));
        mesh.triangles.push_back(MeshTriangle(c[f[0]], c[f[2]], c[f[3]], edgeFlags));
    }
}

struct CollectedContacts : Vo::ContactSink
{
    std::vector<Vo::CollisionInfo> contacts;
    void AddContact(const Vo::CollisionInfo& contact) override { contacts.push_back(contact); }
};
