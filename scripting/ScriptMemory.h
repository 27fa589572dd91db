#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

// Where the script packages' objects live. The binding run time releases collected copies
// of types without a class (the "const Hx::Vec3" of Transform::GetDir) with free(), so
// every object made for scripts comes from malloc (::new (ScriptMemory) T), and the classes'
// collectors release theirs to match (ReleaseScriptObject).
namespace Hx::Script
{

struct ScriptMemoryTag
{
};
inline constexpr ScriptMemoryTag ScriptMemory;

template <typename T> void ReleaseScriptObject(T* object)
{
    object->~T();
    std::free(object);
}

} // namespace Hx::Script

// Running out of memory throws, as new would.
inline void* operator new(std::size_t size, Hx::Script::ScriptMemoryTag)
{
    if (void* memory = std::malloc(size))
        return memory;
    throw std::bad_alloc();
}

inline void operator delete(void* memory, Hx::Script::ScriptMemoryTag) noexcept
{
    std::free(memory);
}
