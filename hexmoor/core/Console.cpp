/*
 * Forwards the global console functions to the platform layer.
 */
#include "hexmoor/core/Console.h"

#include "platform/Console.h"

void CreateConsole()
{
    Platform::OpenConsole();
}

void RemoveConsole()
{
    Platform::CloseConsole();
}

void ClearConsole()
{
    Platform::ClearConsole();
}
