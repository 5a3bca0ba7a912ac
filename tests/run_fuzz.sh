#!/usr/bin/env bash
# A short bounded run of one fuzz target (ctest); skipped (77) when the fuzz
# build is absent. The longest input may be 256 KiB, so that the seeds with
# deep nesting and large records are run, and mutated, whole.
set -u
target="${MAHAL_FUZZ_DIR:-}/$1"
seeds="$2"
if [ ! -x "$target" ]; then
  echo "fuzz target $1 not built; skipped"
  exit 77
fi
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
exec "$target" -max_total_time="${3:-20}" -rss_limit_mb=2048 -max_len=262144 "$corpus" "$seeds"
