# Sourced by test.sh and sanitize.sh before CTest: tests never touch the real user's folders,
# never raise a box and never need a sound card. SANDBOX is a folder of the run's own, removed at
# exit.
SANDBOX="$(mktemp -d /tmp/tarvic-tests.XXXXXX)"
trap 'rm -rf "$SANDBOX"' EXIT
export HOME="$SANDBOX/home" XDG_DATA_HOME="$SANDBOX/home/.local/share" XDG_CONFIG_HOME="$SANDBOX/home/.config"
export XDG_CACHE_HOME="$SANDBOX/home/.cache" XDG_RUNTIME_DIR="$SANDBOX/run"
# Each test's own temporary folder (scripts/own-temp-folder.sh) is made in the run's, so that one
# a killed test leaves goes with the run.
export TMPDIR="$SANDBOX/tmp"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"
export TARVIC_NO_ERROR_BOX=1 ALSOFT_DRIVERS=null
# Tests that open real windows start an X server each (scripts/own-x-server.sh).
unset DISPLAY
