#!/usr/bin/env bash
# Fails when clang-format would change a C++ file of the project (the fuzz corpora, which are
# inputs rather than code, left out), naming each such file. It runs the clang-format that
# tools/install-deps.sh installs (major version 14): another version formats some constructs
# otherwise, and a missing one would check nothing, so both fail here.
set -euo pipefail
cd "$(dirname "$0")/.."
wanted_major=14
formatter=""
for candidate in "clang-format-$wanted_major" clang-format; do
    if command -v "$candidate" >/dev/null; then
        formatter=$candidate
        break
    fi
done
if [ -z "$formatter" ]; then
    echo "clang-format $wanted_major is missing (tools/install-deps.sh installs it); nothing was checked."
    exit 1
fi
version=$("$formatter" --version)
if ! [[ $version =~ version\ $wanted_major\. ]]; then
    echo "$formatter is not version $wanted_major ($version); the format it checks would differ."
    exit 1
fi
# The file list and the check are separate steps, so that a formatter that fails to run (rather
# than one that finds a fault) fails the check too.
mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h' ':!:*/corpus/*')
report=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$formatter" --dry-run 2>&1) || {
    echo "$formatter failed:"
    echo "$report" | grep -v 'warning:' | head -20
    exit 1
}
unformatted=$(echo "$report" | grep 'warning:' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
    echo "These files are not formatted as .clang-format says ($formatter -i fixes them):"
    echo "$unformatted"
    exit 1
fi
