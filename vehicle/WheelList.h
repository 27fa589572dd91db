#pragma once
#include <cstddef>
#include <functional>

namespace Hx
{
class HexialValue;
}

// The "Wheels" list that the wheel components keep in their data: one "Wheel" object a wheel.
// Appends the list under `component` with `count` wheels, each filled by `writeWheel`.
void WriteWheelList(Hx::HexialValue* component, size_t count,
                    const std::function<void(Hx::HexialValue* wheel, size_t index)>& writeWheel);
// The list under `component` to read the wheels from, or null where there is none.
const Hx::HexialValue* FindWheelList(const Hx::HexialValue* component);
