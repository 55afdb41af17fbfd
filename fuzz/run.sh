#!/usr/bin/env bash
# Runs the fuzz target for a bounded time over a corpus seeded from the test
# fixtures. Findings (crash files) land in fuzz-out/artifacts/.
#   fuzz/run.sh [seconds, default 60] [parallel jobs, default 1]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
jobs="${2:-1}"
bin="$(bash "$root/fuzz/build.sh" | tail -n 1)"
corpus="$root/fuzz-out/corpus"
artifacts="$root/fuzz-out/artifacts"
mkdir -p "$corpus" "$artifacts"
cp -n "$root"/tests/data/files/* "$corpus"/
cd "$root/fuzz-out"
args=(-max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048
      -artifact_prefix="$artifacts/" -print_final_stats=1)
if ((jobs > 1)); then
    args+=(-jobs="$jobs" -workers="$jobs")
fi
exec "$bin" "${args[@]}" "$corpus"
