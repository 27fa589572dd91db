/*
 * Reads typed values from one ini file through the platform's profile functions. Floats and
 * booleans go through ReadString, so their defaults travel as text, while integers have their own
 * platform call.
 */
#include "hexmoor/core/ConfigFile.h"

#include "platform/ProfileIni.h"
#include "platform/text/TextCase.h"

#include <cstdio>
#include <cstdlib>

namespace Hx
{

ConfigFile::ConfigFile(const char* name)
{
    path.Join("config", name, "ini");
}

std::string ConfigFile::ReadString(const char* key, const char* defaultValue) const
{
    return Platform::ReadProfileString(path.Full(), section, key ? key : "",
                                       defaultValue ? defaultValue : "");
}

float ConfigFile::ReadFloat(const char* key, float defaultValue) const
{
    char text[64];
    // Six decimals survive the trip through text: a default of 0.0000001 comes back as 0.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(defaultValue));
    return static_cast<float>(std::atof(ReadString(key, text).c_str()));
}

int ConfigFile::ReadInt(const char* key, int defaultValue) const
{
    return Platform::ReadProfileInt(path.Full(), section, key ? key : "", defaultValue);
}

bool ConfigFile::ReadBool(const char* key, bool defaultValue) const
{
    return Platform::Lower(ReadString(key, defaultValue ? "true" : "false")) == "true";
}

} // namespace Hx
