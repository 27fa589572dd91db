#pragma once
#include <string>

namespace Platform
{

// The per-user folders that stand in for the Windows shell folders, from the XDG base
// directories. Each answer is "" when HOME is unknown. Nothing is created.
enum class SpecialFolder
{
    Desktop,
    Documents,
    RoamingAppData, // $XDG_CONFIG_HOME, default ~/.config
    LocalAppData,   // $XDG_DATA_HOME, default ~/.local/share
};

std::string GetSpecialFolder(SpecialFolder folder);

// Creates one folder level; true when it exists afterwards.
bool MakeDirectory(const std::string& path);

} // namespace Platform
