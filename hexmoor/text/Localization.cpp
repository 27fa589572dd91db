/*
 * Answers text lookups from a table that a holder object loads from a file and owns. Constructing
 * a holder publishes it through a static pointer, and the static lookup goes from that holder's
 * root to a category and then to a label. Unloading also withdraws the pointer, and a later load
 * does not set it again.
 */
#include "hexmoor/text/Localization.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"

namespace Hx
{

Localization* Localization::instance = nullptr;

Localization::Localization()
{
    instance = this;
}

Localization::~Localization()
{
    UnloadLocalization();
}

bool Localization::LoadLocalization(const char* path)
{
    // The old table goes before the new file is read, so a failed load leaves no table at all.
    delete dataMap;
    dataMap = HexialDataMap::createFromFile(path);
    if (dataMap)
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Hx::Localization::LoadLocalization",
                   "Failed to load Localization file: [%s]", path ? path : "");
    return false;
}

void Localization::UnloadLocalization()
{
    // A holder displaced by a later construction must leave its successor published.
    if (instance == this)
        instance = nullptr;
    delete dataMap;
    dataMap = nullptr;
}

bool Localization::GetString(const char* label, const char* category, std::string& out)
{
    if (!instance || !instance->dataMap || !instance->dataMap->getRoot() || !label || !category)
        return false;
    const HexialValue* categoryValue = instance->dataMap->getRoot()->findChild(category);
    if (!categoryValue)
    {
        Debug::WindowWarning(4, __FILE__, __LINE__, "Hx::Localization::GetString",
                             "Localization lookup failed: No such category (%s).", category);
        return false;
    }
    const HexialValue* labelValue = categoryValue->findChild(label);
    if (!labelValue)
    {
        Debug::WindowWarning(4, __FILE__, __LINE__, "Hx::Localization::GetString",
                             "Localization lookup failed: No such label (%s) in category %s.", label,
                             category);
        return false;
    }
    if (labelValue->getKind() != HexialString)
    {
        Debug::WindowWarning(
            4, __FILE__, __LINE__, "Hx::Localization::GetString",
            "Localization lookup failed: string labeled \"%s\" in category \"%s\" is not a string by "
            "XML/HexialDataMap standard.",
            label, category);
        return false;
    }
    // LocalizedString::Resolve depends on this being the only write to out: it passes its default
    // text in and keeps it after a failure.
    out = labelValue->getText();
    return true;
}

} // namespace Hx
