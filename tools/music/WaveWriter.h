#pragma once
#include <string>
#include <vector>

namespace Vo
{

// Writes mono samples (-1 to 1) as a 16-bit PCM WAV file.
class WaveWriter
{
public:
    static bool Write(const std::string& path, const std::vector<float>& samples, int sampleRate);
};

} // namespace Vo
