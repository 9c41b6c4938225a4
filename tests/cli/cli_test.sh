#!/usr/bin/env bash
# The executable's flags: exit codes and the messages that name a bad flag or value.
# Usage: cli_test.sh PLUMORY DATA_DIR
set -u
bin=$1
data=$2
failures=0

# expect CODE PATTERN ARGS...: exit code CODE and PATTERN (grep -E) in stdout+stderr.
expect() {
    local code=$1 pattern=$2
    shift 2
    local out rc
    out=$("$bin" "$@" 2>&1)
    rc=$?
    if [ "$rc" -ne "$code" ] || ! grep -qE -- "$pattern" <<<"$out"; then
        echo "FAIL: plumory $* -> exit $rc (want $code), output:"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok:   plumory $*"
    fi
}

expect 0 'Usage: plumory'             --help
expect 0 '^plumory [0-9]+\.[0-9]+'    --version
expect 0 'headless'                   --headless --frames 30 --seed 7 --data-dir "$data"
expect 0 'headless'                   --headless --frames=0 --data-dir="$data"
expect 2 "unknown option '--bogus'"   --bogus
expect 2 "unknown option '-x'"        -x
expect 2 "unexpected argument 'foo'"  foo
expect 2 "--frames needs a whole number.*'ten'" --frames ten
expect 2 "--frames needs a whole number.*'-3'"  --frames -3
expect 2 "--frames needs a value"     --frames
expect 2 "--seed needs a whole number.*'1.5'"   --seed 1.5
expect 2 "--data-dir needs a value"   --data-dir
expect 2 "--headless takes no value"  --headless=yes
expect 2 "--screen needs WIDTHxHEIGHT.*'1080'"  --screen 1080
expect 2 "--screen needs WIDTHxHEIGHT.*'0x100'" --screen 0x100
expect 2 "--screenshot needs the window"        --headless --screenshot shot.png
expect 0 'headless'                   --headless --screen 1536x2048 --frames 2 --data-dir "$data"
expect 2 "--font /nonexistent.ttf: not a font file" --headless --frames 1 --font /nonexistent.ttf --data-dir "$data"

# Automation: the flags' errors, and a script's errors before and while it runs.
expect 2 "--now needs a local date-time like 2026-12-23T10:00:00, got 'tomorrow'" --headless --now tomorrow
expect 2 "--now needs a local date-time.*'2026-02-30T10:00:00'" --headless --now 2026-02-30T10:00:00
expect 2 "--script needs a value"     --headless --script
expect 2 "--frames cannot be used with --script" --headless --script - --frames 3
expect 2 "^plumory: --script cannot read '/nonexistent/s.txt'" --headless --script /nonexistent/s.txt --data-dir "$data"
script="$data/script.txt"
mkdir -p "$data"
printf 'wait 0.1\ndump\nwiat 1\n' >"$script"
expect 2 "^plumory: script line 3: unknown command 'wiat'$" --headless --script "$script" --data-dir "$data"
printf 'frames 2\ntap UIRoot/no_such_node\n' >"$script"
expect 2 "^plumory: script line 2: tap no node at 'UIRoot/no_such_node'" --headless --script "$script" --data-dir "$data"
printf 'screenshot %s/shot.png\n' "$data" >"$script"
expect 2 "script line 1: screenshot needs the window" --headless --script "$script" --data-dir "$data"
out=$(printf 'frames 3\ndump\n' | "$bin" --headless --script - --now 2026-12-23T10:00:00 --data-dir "$data" 2>/dev/null)
rc=$?
if [ "$rc" -ne 0 ] || ! grep -q '^{"frame":3,"time":0.05,' <<<"$out"; then
    echo "FAIL: a script on standard input -> exit $rc, output:"; echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
else
    echo "ok:   plumory --script - (standard input)"
fi

# Without a display the windowed game says so in one line and fails.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 1 --data-dir "$data" 2>&1)
rc=$?
if [ "$rc" -ne 1 ] || ! grep -q "no display available" <<<"$out" || [ "$(wc -l <<<"$out")" -ne 1 ]; then
    echo "FAIL: without a display -> exit $rc, output:"; echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
else
    echo "ok:   plumory without a display"
fi

# The data folder is made when missing.
rm -rf "$data/fresh"
expect 0 'headless' --headless --frames 1 --data-dir "$data/fresh"
[ -d "$data/fresh" ] || { echo "FAIL: $data/fresh was not created"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
