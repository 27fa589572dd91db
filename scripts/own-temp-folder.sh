#!/usr/bin/env bash
# Runs the command with a temporary folder of its own, removed after it: TMPDIR, and TEST_TMPDIR,
# which GoogleTest's TempDir() reads first. CTest runs each test of a suite as a process of its
# own, side by side with the suite's other tests, so a fixed file name in a shared temporary
# folder would be rewritten or removed by one test while another reads it. Exits with the
# command's status.
set -u
# Listing a suite's tests writes nothing.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
folder="$(mktemp -d "${TMPDIR:-/tmp}/tarvic-test.XXXXXX")" || exit 1
TMPDIR="$folder" TEST_TMPDIR="$folder" "$@"
status=$?
rm -rf "$folder"
exit "$status"
