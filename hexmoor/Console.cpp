/*
 * Passes the global call on to the platform layer's console.
 */
#include "hexmoor/Console.h"

#include "platform/Console.h"

void CreateConsole()
{
    Platform::OpenConsole();
}
