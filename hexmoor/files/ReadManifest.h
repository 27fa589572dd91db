#pragma once
#include <string>
#include <vector>

namespace Hx
{

// What a manifest line holds.
enum ManifestLineKind
{
    ManifestIgnored = 0,
    ManifestName = 1,
    ManifestPattern = 2,
    ManifestFolder = 3,
    ManifestExtension = 4,
};

// Reads a manifest (a text list of data files: the object manifest, the level-set list, the
// chunk list) into the paths it names, in file order. False when the file cannot be opened
// (the list is then untouched); otherwise the list is replaced. Lines longer than 1023
// characters are reported and skipped; other lines it does not understand are skipped.
bool ReadManifest(const char* path, std::vector<std::string>& files);

// Classifies one terminated line and edits it in place: a comment from "//" on is cut off,
// the closing quote ends the quoted text, '\' becomes '/', and an extension gets its '.'.
// `textOffset` receives where the quoted text starts.
int ParseManifestLine(char* line, int& textOffset);

} // namespace Hx
