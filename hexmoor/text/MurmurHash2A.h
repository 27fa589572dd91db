#pragma once
#include <cstddef>
#include <cstdint>

// MurmurHash2A with seed 2: the hash of every string key of the engine's hash maps.
// The bytes are read as little-endian blocks whatever the machine, so a hash never
// depends on where it was computed.
uint32_t MurmurHash2A(std::size_t length, const void* bytes);
