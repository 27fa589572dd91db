// Runs a command on an X server whose display offers one more mode than the server's own: the
// mode is added to the first output through RandR and lives as long as this program holds its
// connection, so the command sees it in the display's mode list. Xvfb offers only its screen's
// size; a game's resolution choice needs a second one. Exits with the command's status.
// Usage: extra_display_mode WIDTH HEIGHT COMMAND
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: extra_display_mode WIDTH HEIGHT COMMAND\n");
        return 2;
    }
    const unsigned width = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const unsigned height = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    Display* display = XOpenDisplay(nullptr);
    if (!display || width == 0 || height == 0)
    {
        std::fprintf(stderr, "extra_display_mode: no display or no size\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources || resources->noutput < 1)
    {
        std::fprintf(stderr, "extra_display_mode: the display has no output\n");
        return 2;
    }
    // A 60 Hz mode: the clock is the total pixels of the frame times the rate.
    std::string name = "extra" + std::to_string(width) + "x" + std::to_string(height);
    XRRModeInfo mode{};
    mode.width = width;
    mode.height = height;
    mode.hSyncStart = width;
    mode.hSyncEnd = width;
    mode.hTotal = width;
    mode.vSyncStart = height;
    mode.vSyncEnd = height;
    mode.vTotal = height;
    mode.dotClock = 60ul * width * height;
    mode.name = name.data();
    mode.nameLength = static_cast<unsigned>(name.size());
    const RRMode id = XRRCreateMode(display, root, &mode);
    XRRAddOutputMode(display, resources->outputs[0], id);
    XSync(display, False);
    XRRFreeScreenResources(resources);

    const int status = std::system(argv[3]);
    XCloseDisplay(display);
    return status == -1 ? 2 : WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
