#!/usr/bin/env bash
# scripts/check-core-includes passes on the sources and fails on a tree
# where one file of pc/ includes a host header.
#   core_includes_check.sh SOURCE_ROOT
set -u
check=$1/scripts/check-core-includes
"$check" "$1" || exit 1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/app "$tree"/video "$tree"/flic "$tree"/pc/dos
printf '#include "pc/machine.h"\n' > "$tree/app/fine.cpp"
printf '#include <algorithm>\n  #  include <unistd.h>\n' > "$tree/pc/dos/host_call.cpp"
if out=$("$check" "$tree"); then
    echo "a host header in pc/ was not found"
    exit 1
fi
case $out in
*pc/dos/host_call.cpp:2:*) ;;
*) echo "the offending line was not named: $out"; exit 1 ;;
esac
echo "check-core-includes: passes the sources, names a host header in pc/"
