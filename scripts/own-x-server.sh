#!/usr/bin/env bash
# Runs the command on an X server of its own (Xvfb, one 1280x1024 screen), so that tests that
# open real windows run side by side without sharing a desktop. Exits with the command's status.
set -u
# Listing a suite's tests opens no window.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
folder="$(mktemp -d /tmp/tarvic-x.XXXXXX)"
exec 3<> "$folder/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
exec 3>&-
# Up to 30 s: on a machine busy with other tests the server can take seconds to come up.
for _ in $(seq 600); do
  [ -s "$folder/displayfd" ] && break
  sleep 0.05
done
DISPLAY=":$(head -n1 "$folder/displayfd")" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$folder"
exit "$status"
