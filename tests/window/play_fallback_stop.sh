#!/usr/bin/env bash
# scripts/play without any display runs the game on one of its own
# (scripts/on_xvfb). A stop signal must end the game as a close does: it
# saves its options and ends with exit code 0, and only then is the display
# taken down, leaving no server and no temporary folder behind.
# play_fallback_stop.sh PROGRAM WHOM SIGNAL sends SIGNAL to
#   group:  the terminal's foreground process group (Ctrl+C is INT, a closed
#           terminal HUP), which the game and the script are both in;
#   script: the script's own process, as kill, timeout or a supervisor do;
#   nohup:  the group, with SIGNAL ignored on entry: the game ignores it and
#           runs on, and a TERM to the group then ends it as above.
# Exit 77 (skipped) without Xvfb, xauth or xdotool.
set -u
usage="usage: play_fallback_stop.sh PROGRAM group|script|nohup SIGNAL"
program=${1:?$usage} whom=${2:?$usage} signal=${3:?$usage}
name="play_fallback_stop ($whom $signal)"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_copy.sh"
require_tools "$name" Xvfb xauth xdotool setsid
[ -x "$program" ] || { echo "$name: no program at $program" >&2; exit 1; }
case "$whom" in group | script | nohup) ;; *) echo "$usage" >&2; exit 1 ;; esac

work=$(mktemp -d)
group="" server=""
# The server is in a session of its own: a failed run ends it by its process id.
trap '[ -n "$group" ] && kill -KILL -- -"$group" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/game" "$work/tmp"
cp -r "$(dirname "$program")"/. "$work/game"/
rm -f "$work/game/options.dat"

fail() {
  echo "$name: $*" >&2
  cat "$work/out.txt" >&2
  exit 1
}

# child PID NAME: the process named NAME that PID started, once there is one.
child() {
  local s pid comm ppid
  for _ in $(seq 1 300); do
    for s in /proc/[0-9]*/stat; do
      read -r pid comm _ ppid _ 2>/dev/null <"$s" || continue
      [ "$ppid" = "$1" ] && [ "$comm" = "($2)" ] && { echo "$pid"; return; }
    done
    kill -0 "$1" 2>/dev/null || return
    sleep 0.1
  done
}

# A session of its own stands for the terminal: its group is the foreground one.
cd "$work/game"
ignore=()
[ "$whom" = nohup ] && ignore=(--ignore-signal="$signal")
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp" \
  setsid env --default-signal=INT,TERM,HUP "${ignore[@]}" "$here/../../scripts/on_xvfb" 1024x768x24 ./orvalis \
  >"$work/out.txt" 2>&1 &
group=$!

game=$(child "$group" orvalis)
server=$(child "$group" Xvfb)
[ -n "$game" ] && [ -n "$server" ] || fail "the game or its display did not start"
export $(tr '\0' '\n' <"/proc/$game/environ" | grep -E '^(DISPLAY|XAUTHORITY)=')
source "$here/find_window.sh"
[ -n "$(find_window "$game")" ] || fail "the game opened no window"

case "$whom" in
  group) kill -s "$signal" -- -"$group" ;;
  script) kill -s "$signal" "$group" ;;
  nohup)
    mask=$(sed -n 's/^SigIgn:\t//p' "/proc/$game/status")
    (((0x$mask >> ($(kill -l "$signal") - 1)) & 1)) || fail "the game does not ignore SIG$signal"
    kill -s "$signal" -- -"$group"
    kill -0 "$game" 2>/dev/null || fail "SIG$signal ended the game"
    signal=TERM
    kill -s TERM -- -"$group"
    ;;
esac
ended_in_time "$group" || fail "still running 30 s after SIG$signal"
wait "$group"
code=$?
group=
[ "$code" -eq 0 ] || fail "ended with exit code $code after SIG$signal, expected 0"
grep -q "^played:" options.dat 2>/dev/null || fail "the game saved no options"
kill -0 "$server" 2>/dev/null && fail "Xvfb ($server) is still running"
server=
[ -e "/tmp/.X${DISPLAY#:}-lock" ] && fail "Xvfb left its lock file"
[ -z "$(ls -A "$work/tmp")" ] || fail "left behind: $(ls -A "$work/tmp")"
echo "$name: saved and ended the game (exit code 0), then its display"
