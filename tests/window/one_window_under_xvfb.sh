#!/usr/bin/env bash
# Runs the real program under Xvfb, in a window, once with the standard driver
# and once with OpenGL chosen in options.dat, and watches the root window's
# children: the start-up must create and map the game's window once, not make
# a first one that the renderer then replaces. The program is stopped with
# SIGTERM, which it takes only in its main loop, after the whole start-up.
# Exit 77 (skipped) without Xvfb, xev, xprop or xdotool.
set -u
program=${1:?usage: one_window_under_xvfb.sh PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/program_copy.sh"
program_copy one_window_under_xvfb "$program" Xvfb xev xprop xdotool

cat >"$inner" <<'INNER'
#!/usr/bin/env bash
set -u
program=$1
log=$(dirname "$program")/root-events.log
watcher=""
pid=""
fail() {
  echo "one_window_under_xvfb: $*" >&2
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
  exit 1
}
source "$2"
# probe: changes a root property until the watcher has logged a change made now.
probe() {
  local before
  before=$(grep -c '(_ORVALIS_PROBE)' "$log")
  for _ in $(seq 1 100); do
    xprop -root -f _ORVALIS_PROBE 32c -set _ORVALIS_PROBE 1
    [ "$(grep -c '(_ORVALIS_PROBE)' "$log")" -gt "$before" ] && return 0
    sleep 0.1
  done
  return 1
}
export SDL_AUDIODRIVER=dummy
for driver in 0 1; do
  printf 'gfxDepth:\t0\r\nplayed:\t1\r\nglDriver:\t%s\r\n' "$driver" >"$(dirname "$program")/options.dat"
  : >"$log" # made here: the watcher opens it in the background, maybe after the probe reads it
  stdbuf -oL xev -root -event substructure -event property >>"$log" 2>&1 &
  watcher=$!
  # The server sends events in order: once the watcher has logged a root
  # property change made now, it has logged everything before it.
  probe || fail "xev does not listen"
  "$program" &
  pid=$!
  window=$(find_window "$pid" --onlyvisible)
  [ -n "$window" ] || fail "glDriver $driver: the program opened no window"
  kill -TERM "$pid"
  ended_in_time "$pid" || fail "glDriver $driver: still running 30 s after SIGTERM"
  wait "$pid"
  code=$?
  pid=""
  probe || fail "xev stopped listening"
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  watcher=""
  [ "$code" -eq 0 ] || fail "glDriver $driver: exit code $code"
  made=$(grep -A2 '^CreateNotify' "$log" | grep -c 'width 1024, height 768')
  mapped=$(grep -c '^MapNotify' "$log")
  echo "one_window_under_xvfb: glDriver $driver: $made window(s) of 1024x768 created, $mapped mapped"
  [ "$made" -eq 1 ] && [ "$mapped" -eq 1 ] || fail "glDriver $driver: the game's window is not made and mapped once"
done
INNER
chmod +x "$inner"

cd "$work"
"$here/xvfb_run.sh" 1280x1024x24 "$inner" "$work/$(basename "$program")" "$here/find_window.sh"
