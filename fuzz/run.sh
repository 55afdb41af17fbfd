#!/usr/bin/env bash
# Runs a fuzz target for a bounded time over a corpus seeded from the test
# fixtures. Findings (crash, timeout and out-of-memory files) land in
# fuzz-out/<target>/artifacts/.
#   fuzz/run.sh [target: readers | open | formats, default readers] [seconds, default 60] [parallel jobs, default 1]
# readers: each input read as a Band file and as a Machine file, in memory,
#          inputs up to 1 MB;
# open:    the four files on disk, of any kind, through both reading stages
#          (see FileOpenFuzz.cpp for the input's layout);
# formats: a text of another tool's format (the first byte chooses which)
#          read, imported, reopened and exported (see FormatsFuzz.cpp).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-readers}"
seconds="${2:-60}"
jobs="${3:-1}"
bin="$(bash "$root/fuzz/build.sh" | tail -n 1)/file_${target}_fuzz"
work="$root/fuzz-out/$target"
corpus="$work/corpus"
artifacts="$work/artifacts"
mkdir -p "$corpus" "$artifacts"
if [[ $target == open ]]; then
    # Each fixture as the Machine file, with regular Band files of one line.
    for f in "$root"/tests/data/files/*.tm; do
        { printf '\x00\x00'; cat "$f"; printf '\xff1\r\n\xff1\r\n\xff1\r\n'; } > "$corpus/$(basename "$f")"
    done
elif [[ $target == formats ]]; then
    # Each fixture behind the byte that chooses its format: 0 bb, 1 lines, 2 yaml.
    for f in "$root"/tests/data/formats/*; do
        case "$f" in
            *.bb) selector='\x00' ;;
            *.lines) selector='\x01' ;;
            *) selector='\x02' ;;
        esac
        { printf "$selector"; cat "$f"; } > "$corpus/$(basename "$f")"
    done
else
    cp -n "$root"/tests/data/files/* "$corpus"/
fi
cd "$work"
args=(-max_total_time="$seconds" -max_len=1048576 -timeout=20 -rss_limit_mb=2048
      -artifact_prefix="$artifacts/" -print_final_stats=1)
if ((jobs > 1)); then
    args+=(-jobs="$jobs" -workers="$jobs")
fi
exec "$bin" "${args[@]}" "$corpus"
