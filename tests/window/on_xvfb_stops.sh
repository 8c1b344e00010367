#!/usr/bin/env bash
# scripts/on_xvfb passes a stop signal on to its command until the command has
# ended: a command that drops the first one, as a copy of the shell between
# fork and exec does, still gets another and ends. A signal that was ignored
# on entry stays ignored, by the script and in its command. Each time the
# display and the temporary folder go with the command.
# on_xvfb_stops.sh TAKER: TAKER is late_stop_taker. Exit 77 without Xvfb or xauth.
set -u
taker=${1:?usage: on_xvfb_stops.sh TAKER}
name=on_xvfb_stops
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_copy.sh"
require_tools "$name" Xvfb xauth setsid
[ -x "$taker" ] || { echo "$name: no program at $taker" >&2; exit 1; }

work=$(mktemp -d)
group=""
trap '[ -n "$group" ] && kill -KILL -- -"$group" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "$name: $*" >&2
  cat "$work/out.txt" >&2
  exit 1
}
# bit SIGNAL PID FIELD: whether SIGNAL is in PID's SigIgn or SigCgt.
bit() {
  local mask
  mask=$(sed -n "s/^$3:\t//p" "/proc/$2/status")
  (((0x$mask >> ($(kill -l "$1") - 1)) & 1))
}

# run IGNORED SIGNAL...: on_xvfb with IGNORED ignored on entry (or none) in a
# session of its own, sent each SIGNAL once the command is ready.
run() {
  local ignore=$1 signal ready="$work/ready"
  shift
  rm -rf "$work/tmp" "$ready"
  mkdir "$work/tmp"
  TMPDIR="$work/tmp" setsid env --default-signal=INT,TERM,HUP ${ignore:+--ignore-signal=$ignore} \
    "$here/../../scripts/on_xvfb" 640x480x24 "$taker" "$ready" >"$work/out.txt" 2>&1 &
  group=$!
  for _ in $(seq 1 300); do
    [ -e "$ready" ] && break
    kill -0 "$group" 2>/dev/null || break
    sleep 0.1
  done
  [ -e "$ready" ] || fail "the command did not start"
  for signal in "$@"; do
    kill -s "$signal" "$group"
  done
}

# ended CODE WHAT: on_xvfb ended with CODE and left nothing behind.
ended() {
  local code
  for _ in $(seq 1 300); do
    kill -0 "$group" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$group" 2>/dev/null && fail "$2: still running 30 s after the stop"
  wait "$group"
  code=$?
  group=""
  [ "$code" -eq "$1" ] || fail "$2: exit code $code, expected $1"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$2: left behind: $(ls -A "$work/tmp")"
  ps -eo args | grep -F -- "-auth $work/tmp/" | grep -qv grep && fail "$2: its Xvfb still runs"
  return 0
}

for signal in TERM INT HUP; do
  run "" "$signal"
  ended 0 "SIG$signal"
done

# nohup's hang-up and a background job's interrupt: neither is taken.
run INT,HUP
for signal in INT HUP; do
  bit "$signal" "$group" SigIgn || fail "SIG$signal, ignored on entry, is not ignored by on_xvfb"
  grep -qx "$(kill -l "$signal")" "$work/ready" || fail "SIG$signal is not ignored in the command"
  kill -s "$signal" "$group"
done
kill -s TERM "$group"
ended 0 "SIGTERM after SIGINT and SIGHUP, both ignored"
echo "$name: every stop reached the command, the ignored ones stayed ignored, nothing was left"
