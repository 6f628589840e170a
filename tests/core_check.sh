#!/usr/bin/env bash
# The program built without the host (flicplay_core_check, on in-memory
# files) plays the demo to as many frame ends as flicplay itself does.
#   core_check.sh BUILD_DIR
set -eu
build=$1
cd "$build/demo"
core=$("$build/flicplay_core_check" demo.flc 2)
echo "$core"
frames=$("$build/flicplay" --display=none --clock=virtual --quiet --hash=- demo.flc 2 | grep -c '^0,')
expected="status 0, $frames frame ends, 4 bytes on standard output"
if [ "$core" != "$expected" ]; then
    echo "expected: $expected"
    exit 1
fi
