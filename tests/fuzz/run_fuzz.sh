#!/bin/sh
# run_fuzz.sh BINARY WORKDIR SEEDS SECONDS: fuzzes for SECONDS from the seed inputs. New inputs
# and any crash reproducer stay in WORKDIR; a finding fails the test.
set -eu
binary=$1 work=$2 seeds=$3 seconds=$4
mkdir -p "$work/corpus"
exec "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
