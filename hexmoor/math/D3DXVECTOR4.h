#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

// The Direct3D vector that Vec3 and Vec4 convert into: four plain floats. Copies handed to
// scripts are released by the binding run time with free(), so they are allocated with malloc.
struct D3DXVECTOR4
{
    float x;
    float y;
    float z;
    float w;

    static void* operator new(std::size_t size)
    {
        if (void* memory = std::malloc(size))
            return memory;
        throw std::bad_alloc();
    }
    static void operator delete(void* memory) { std::free(memory); }
};
