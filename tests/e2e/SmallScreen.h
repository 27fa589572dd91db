#pragma once
#include <string>

// The shell command `run` (a game started with its environment) on an X server of its own whose
// only screen is `size` ("WIDTHxHEIGHT"): the game takes the desktop's mode. The server's display
// number is written to `folder`/display; the command's status is the game's. The server is given
// up to a minute to come up: on a machine busy with other games it has taken over ten seconds.
inline std::string OnScreen(const std::string& run, const std::string& folder, const std::string& size)
{
    const std::string display = "'" + folder + "/display'";
    // A display file left by an earlier game in the same folder would name its server, gone by
    // now, before the new server has written its own.
    return "rm -f " + display + "; Xvfb -displayfd 3 -screen 0 " + size + "x24 -nolisten tcp 3>" + display +
           " >/dev/null 2>&1 & server=$!; for i in $(seq 600); do [ -s " + display +
           " ] && break; sleep 0.1; done; SDL_VIDEODRIVER=x11 DISPLAY=:$(head -n1 " + display + ") " + run +
           "; status=$?; kill $server; wait $server; exit $status";
}

// On a screen of 320x240: a small picture keeps a race of minutes to a few minutes of drawing.
inline std::string OnSmallScreen(const std::string& run, const std::string& folder)
{
    return OnScreen(run, folder, "320x240");
}
