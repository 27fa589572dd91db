#pragma once
#include <string>

namespace Hx
{

class HexialDataMap;

// The holder of the localisation table: a data map of categories, each holding String
// values named by label. One instance lives for the whole run and is published as the
// process's; texts are looked up by category and label.
class Localization
{
public:
    // Publishes this holder as the process's.
    Localization();
    // Unloads the table (and so stops publishing this holder).
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    static Localization* GetInstance() { return instance; }

    // False (with a level-3 warning) when the file yields no table.
    bool LoadLocalization(const char* path);
    // Clears the process-wide pointer and frees the table.
    void UnloadLocalization();
    HexialDataMap* GetDataMap() const { return dataMap; }

    // The text of `label` in `category` of the published table into `out`. Without a table
    // it is false and silent; a missing category or label, or a label that is not a String,
    // is reported and `out` is left as it was.
    static bool GetString(const char* label, const char* category, std::string& out);

private:
    static Localization* instance;
    HexialDataMap* dataMap = nullptr;
};

} // namespace Hx
