/*
 * Collects the paths of loaded objects whose file names match the GL driver or its EGL library,
 * then pins each of them. It has to run while they are still loaded.
 */
#include "platform/gfx/KeepGlDriverLoaded.h"

#ifdef TARVIC_SANITIZE
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <string_view>
#include <vector>

namespace Gfx
{

void KeepGlDriverLoaded()
{
    std::vector<std::string> drivers;
    // Nothing may be loaded while the list of loaded objects is walked.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found)
        {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // Without a slash, rfind gives npos and adding 1 wraps to 0, which keeps the whole
            // name.
            const std::string_view file = name.substr(name.rfind('/') + 1);
            if (file.ends_with("_dri.so") || file.starts_with("libEGL_mesa.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD only finds objects already present, and RTLD_NODELETE outlasts the handle, so
    // the handle need not be kept.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace Gfx
#endif
