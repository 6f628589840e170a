#!/usr/bin/env bash
# scripts/check-core-includes passes on the sources; it fails on a tree
# where one file of pc/ includes a host header, and on one whose portable
# host code reaches the host: a POSIX header behind a host header that a
# listed source includes, a C stdio stream, a listed file that is gone.
#   core_includes_check.sh SOURCE_ROOT
set -u
check=$1/scripts/check-core-includes
"$check" "$1" || exit 1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() {
    echo "$1"
    exit 1
}
expect_named() {  # OUTPUT LINE...
    local out=$1
    shift
    for line in "$@"; do
        case $out in
        *"$line"*) ;;
        *) fail "the offending line $line was not named: $out" ;;
        esac
    done
}

mkdir -p "$tree"/app "$tree"/video "$tree"/flic "$tree"/pc/dos "$tree"/host/session "$tree"/host/formats
printf '#include "pc/machine.h"\n' > "$tree/app/fine.cpp"
printf '#include <algorithm>\n  #  include <unistd.h>\n' > "$tree/pc/dos/host_call.cpp"
printf 'host/session/fine.cpp\n' > "$tree/host/portable_sources.txt"
printf '#include <cstdio>\nvoid f(char* b) { std::snprintf(b, 4, "%%d", 1); }  // puts nothing\n' \
    > "$tree/host/session/fine.cpp"
out=$("$check" "$tree") && fail "a host header in pc/ was not found"
expect_named "$out" "pc/dos/host_call.cpp:2:" "portable host code (1 files)"

rm "$tree/pc/dos/host_call.cpp"
"$check" "$tree" >/dev/null || fail "a tree without a host header was refused"

cat > "$tree/host/portable_sources.txt" <<'LIST'
# portable
host/session/fine.cpp
host/session/session.cpp
host/formats/writer.cpp
host/formats/gone.cpp
LIST
printf '#include "host/session/deep.h"\n' > "$tree/host/session/session.cpp"
printf '#pragma once\n#include "host/session/deeper.h"\n' > "$tree/host/session/deep.h"
printf '#pragma once\n#include <SDL.h>\n' > "$tree/host/session/deeper.h"
printf '#include <cstdio>\nvoid f() {\n    std::fprintf(stderr, "x");\n}\n' > "$tree/host/formats/writer.cpp"
out=$("$check" "$tree") && fail "portable host code that reaches the host was not refused"
expect_named "$out" "host/session/deeper.h:2:" "host/formats/writer.cpp:3:" "host/formats/gone.cpp"
echo "check-core-includes: passes the sources, names host headers in pc/ and in the portable host code"
