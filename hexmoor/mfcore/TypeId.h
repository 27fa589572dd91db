#pragma once

namespace MFCore
{

// The next free type id of the process (18 first).
int NextTypeId();

// A process-wide int per type. The common scalar types have fixed ids; every other type
// takes the next number the first time it is asked for and keeps it.
template <typename T> struct TypeId
{
    static int Get()
    {
        static const int id = NextTypeId();
        return id;
    }
};

template <> struct TypeId<void>
{
    static int Get() { return 0; }
};
template <> struct TypeId<bool>
{
    static int Get() { return 1; }
};
template <> struct TypeId<int>
{
    static int Get() { return 10; }
};
template <> struct TypeId<float>
{
    static int Get() { return 12; }
};
template <> struct TypeId<const char*>
{
    static int Get() { return 17; }
};

} // namespace MFCore
