#!/usr/bin/env bash
# Runs fuzz targets of the fuzz build, each with the options in its folder's `options` file, a few
# at a time at lower priority, over a copy of its seed corpus so that the tree's corpus does not
# grow. Log, grown corpus and any finding go under build/fuzz-runs/<target>/; a line per target
# (runs, runs/s, cov, ft, result) is printed at the end.
#
#   tools/fuzz-all.sh [-t seconds] [-j jobs] [target...]    (default: 600 s, 4 at once, all targets)
#
# Build first: cmake --preset fuzz && cmake --build --preset fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
jobs=4
while getopts "t:j:" opt; do
    case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for folder in fuzz/*/; do
        [ -f "$folder/options" ] && targets+=("$(basename "$folder")")
    done
fi
runs=build/fuzz-runs
mkdir -p "$runs"

run_one() { # target seconds
    local name=$1 seconds=$2 out="build/fuzz-runs/$1"
    local program="build/fuzz/fuzz/$name/fuzz_$name"
    rm -rf "$out"
    mkdir -p "$out/corpus" "$out/artifacts"
    if [ ! -x "$program" ]; then
        echo "$name: not built" >"$out/result"
        return
    fi
    # shellcheck disable=SC2046 # the options file is a list of words
    if nice -n 5 "$program" $(cat "fuzz/$name/options") -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/" "$out/corpus" "fuzz/$name/corpus" >"$out/log" 2>&1; then
        echo ok >"$out/result"
    else
        echo "FAILED (exit $?)" >"$out/result"
    fi
}
export -f run_one

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c "run_one {} $seconds"

printf '%-18s %10s %8s %7s %7s  %s\n' target runs runs/s cov ft result
for name in "${targets[@]}"; do
    log="$runs/$name/log"
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" 2>/dev/null | tail -1 || true)
    total=$(sed -nE 's/^#([0-9]+).*DONE.*/\1/p' <<<"$done_line")
    cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$done_line")
    ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$done_line")
    rate=$(sed -nE 's/.*exec\/s: ([0-9]+).*/\1/p' <<<"$done_line")
    printf '%-18s %10s %8s %7s %7s  %s\n' "$name" "${total:--}" "${rate:--}" "${cov:--}" "${ft:--}" \
        "$(cat "$runs/$name/result" 2>/dev/null || echo missing)"
done
