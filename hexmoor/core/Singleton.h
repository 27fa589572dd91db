#pragma once
#include "hexmoor/core/ErrorBox.h"

#include <cstdlib>

namespace Hx
{

// The engine's singleton: created on first use, destroyed at process exit. A use after
// that destruction creates a fresh instance.
template <typename T> class Singleton
{
public:
    static T* GetInstance()
    {
        if (!instance)
        {
            instance = new T();
            destroyed = false;
            if (!exitHookRegistered)
            {
                exitHookRegistered = true;
                std::atexit(&DestroyAtExit);
            }
        }
        return instance;
    }

    static bool Exists() { return instance != nullptr; }

    static void Destroy()
    {
        if (destroyed && !instance)
        {
            ShowErrorBox("Singleton", 61, "Error: Singleton being destroyed twice!");
            return;
        }
        delete instance;
        instance = nullptr;
        destroyed = true;
    }

private:
    static void DestroyAtExit()
    {
        if (instance)
            Destroy();
    }

    static inline T* instance = nullptr;
    static inline bool destroyed = false;
    static inline bool exitHookRegistered = false;
};

} // namespace Hx
