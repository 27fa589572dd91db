#pragma once
#include <string>

// The shell command `run` (a game started with its environment) on an X server of its own whose
// only screen is 320x240: the game takes the desktop's mode, and a small picture keeps a race of
// minutes to a few minutes of drawing. The server's display number is written to
// `folder`/display; the command's status is the game's.
inline std::string OnSmallScreen(const std::string& run, const std::string& folder)
{
    const std::string display = "'" + folder + "/display'";
    return "Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3>" + display +
           " >/dev/null 2>&1 & server=$!; for i in $(seq 100); do [ -s " + display +
           " ] && break; sleep 0.1; done; SDL_VIDEODRIVER=x11 DISPLAY=:$(head -n1 " + display + ") " + run +
           "; status=$?; kill $server; wait $server; exit $status";
}
