#!/usr/bin/env bash
# Starts the game from its splash on an X server of its own whose one screen is SIZE, with no
# window manager or under the one named WM (openbox); the game writes its own picture of a frame
# of the main menu (FOLDER/drawn.png) and stops itself on that frame, while the server's window
# tree (FOLDER/windows.txt), the game window's state (FOLDER/state.txt) and the server's picture
# of the screen (FOLDER/screen.png) are taken; then the game is ended. Exits non-zero when the
# game did not stop on the main menu.
# Usage: grab_main_menu.sh SIZE FOLDER TARVIC DATA KEYS [WM]
set -u
size=$1 folder=$2 tarvic=$3 data=$4 keys=$5 wm=${6:-}
mkdir -p "$folder/home"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 600); do
  [ -s "$folder/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$folder/display")" SDL_VIDEODRIVER=x11
manager=
if [ "$wm" = openbox ]; then
  # Openbox runs its start-up command once it manages the screen; the game starts on its word
  # through a pipe, held open both ways so that a manager that dies leaves the read to time out.
  mkfifo "$folder/wm-ready"
  exec 4<>"$folder/wm-ready"
  HOME="$folder/home" openbox --startup "sh -c 'echo managing >\"$folder/wm-ready\"'" >"$folder/wm.txt" 2>&1 &
  manager=$!
  if ! read -r -t 120 -u 4 _; then
    echo "openbox did not come up: $(cat "$folder/wm.txt")" >"$folder/err.txt"
    kill "$manager" "$server"
    exit 1
  fi
  exec 4>&-
elif [ -n "$wm" ]; then
  echo "no such window manager: $wm" >"$folder/err.txt"
  kill "$server"
  exit 1
fi
# The main menu comes up by frame 360 (the splash's logos skipped by frame 330); the game stops
# itself after drawing frame 480, with its own picture of that frame written.
HOME="$folder/home" XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 "$tarvic" --data "$data" --paced 60 \
  --draw-every 10 --verbose --frames 3000 --input "$keys" --screenshot "$folder/drawn.png" --screenshot-at 480 \
  --hold-at 480 >"$folder/out.txt" 2>"$folder/err.txt" &
game=$!
held=
for _ in $(seq 6000); do
  read -r _ _ held _ <"/proc/$game/stat" 2>/dev/null || break
  [ "$held" = T ] && break
  sleep 0.1
done
shown=$(grep -c 'entering MainMenuLevel' "$folder/out.txt")
if [ "$held" = T ]; then
  xwininfo -root -tree >"$folder/windows.txt"
  xprop -name Tarvic _NET_WM_STATE >"$folder/state.txt"
  import -window root "$folder/screen.png"
fi
kill "$game"
kill -CONT "$game"
for _ in $(seq 300); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill -KILL "$game" 2>/dev/null
wait "$game"
if [ -n "$manager" ]; then
  kill "$manager"
  wait "$manager"
fi
kill "$server"
wait "$server"
[ "$held" = T ] && [ "$shown" -ge 1 ]
