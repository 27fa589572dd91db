/*
 * Turns float samples into a mono 16-bit WAV file: a 44-byte header, then the samples, with each
 * number written lowest byte first through Put.
 */
#include "tools/music/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace Vo
{

namespace
{

void Put(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xFF));
}

} // namespace

bool WaveWriter::Write(const std::string& path, const std::vector<float>& samples, int sampleRate)
{
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // This size leaves out the file's first 8 bytes: 1000 samples make 2000 data bytes, and 2036
    // is written here.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, uint32_t(sampleRate), 4);
    Put(out, uint32_t(sampleRate) * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (const float sample : samples)
        Put(out, uint16_t(int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))), 2);
    return bool(out);
}

} // namespace Vo
