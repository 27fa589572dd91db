#pragma once
#include <cstdlib>
#include <string>

// What goes in front of the command of a game whose memory a test bounds. AddressSanitizer holds
// freed memory in its quarantine (256 MB) before reusing it, and that counts as the game's
// resident memory; under the sanitizers (scripts/sanitize.sh sets TARVIC_BOUNDED_ASAN_OPTIONS)
// such a game runs with a small quarantine, the other tests keep the whole one. Elsewhere
// nothing.
inline std::string BoundedQuarantine()
{
    const char* options = std::getenv("TARVIC_BOUNDED_ASAN_OPTIONS");
    return options && *options ? "ASAN_OPTIONS='" + std::string(options) + "' " : "";
}
