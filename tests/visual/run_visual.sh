#!/usr/bin/env bash
# Runs the visual tests on a display: the current one, or a virtual one from Xvfb.
# Exit code 77 tells ctest the test was skipped (no display and no Xvfb here).
set -u
prog=$1
shift
# The GL driver's own allocations are not ours to check for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
if [ -n "${DISPLAY:-}" ]; then
    exec "$prog" "$@"
elif command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1280x2048x24" "$prog" "$@"
else
    echo "visual tests skipped: no display and no xvfb-run (make deps installs xvfb)"
    exit 77
fi
