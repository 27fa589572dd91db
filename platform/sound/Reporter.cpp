/*
 * Sends fault texts to the sink or standard error, and remembers told keys so a repeated fault
 * passes once.
 */
#include "platform/sound/Reporter.h"

#include <cstdio>

namespace Snd
{

void Reporter::Report(const std::string& text) const
{
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "sound: %s\n", text.c_str());
}

void Reporter::ReportOnce(const std::string& key, const std::string& text)
{
    if (told.insert(key).second)
        Report(text);
}

} // namespace Snd
