#!/usr/bin/env bash
# scripts/on_xvfb passes a stop signal on to its command until the command has
# ended: a command that drops the first one, as a copy of the shell between
# fork and exec does, still gets another and ends. A signal that was ignored
# on entry stays ignored, by the script and in its command. A stop that comes
# while it starts ends it too: while it waits for each command it runs on its
# way (held until the stop has reached it) and at random moments of its first
# tenth of a second. Each time the display, its socket and the temporary
# folder go.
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

# stale_sockets: the X sockets no server listens on.
stale_sockets() {
  local s
  for s in /tmp/.X11-unix/X*; do
    [ -e "$s" ] && ! awk -v s="$s" '$NF == s { found = 1 } END { exit !found }' /proc/net/unix &&
      echo "$s"
  done
}

# start IGNORED: starts on_xvfb with IGNORED ignored on entry (or none) in a
# session of its own, with run_path for its PATH if set.
run_path=""
start() {
  rm -rf "$work/tmp" "$work/ready"
  mkdir "$work/tmp"
  stale=$(stale_sockets)
  TMPDIR="$work/tmp" setsid env --default-signal=INT,TERM,HUP ${1:+--ignore-signal=$1} \
    PATH="${run_path:-$PATH}" "$here/../../scripts/on_xvfb" 640x480x24 "$taker" "$work/ready" >"$work/out.txt" 2>&1 &
  group=$!
}

# appears FILE WHAT: waits for FILE while on_xvfb runs; fails with WHAT without it.
appears() {
  for _ in $(seq 1 600); do
    [ -e "$1" ] && return 0
    kill -0 "$group" 2>/dev/null || break
    sleep 0.05
  done
  [ -e "$1" ] || fail "$2"
}

# run IGNORED SIGNAL...: on_xvfb started, sent each SIGNAL once the command is ready.
run() {
  local signal
  start "$1"
  shift
  appears "$work/ready" "the command did not start"
  for signal in "$@"; do
    kill -s "$signal" "$group"
  done
}

# ended CODE WHAT: on_xvfb ended with CODE (or with the stop itself, or
# after its command with 0, for the codes "A|B") and left nothing behind.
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
  [[ "|$1|" == *"|$code|"* ]] || fail "$2: exit code $code, expected $1"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$2: left behind: $(ls -A "$work/tmp")"
  ps -eo args | grep -F -- "-auth $work/tmp/" | grep -qv grep && fail "$2: its Xvfb still runs"
  # Another server that ends unlinks its socket just after it closes it.
  if [ -n "$(comm -13 <(echo "$stale") <(stale_sockets))" ]; then
    sleep 1
    [ -z "$(comm -13 <(echo "$stale") <(stale_sockets))" ] || fail "$2: left its X socket behind"
  fi
  return 0
}

# pending SIGNAL PID: SIGNAL waits to be delivered to PID.
pending() {
  bit "$1" "$2" SigPnd || bit "$1" "$2" ShdPnd
}

# Stand-ins for the commands on_xvfb may run on its way: each notes its name
# and, when it is the one HOLD names, waits for the go, so that a stop can be
# sent while on_xvfb waits for it. It waits once it has run the real command
# and closed its output, as a command that is ending does (setsid, which
# becomes the server, before it runs it).
mkdir "$work/bin"
cat >"$work/bin/hold" <<'HOLD'
#!/usr/bin/env bash
PATH=${PATH#"$HOLD_BIN":}
name=${0##*/}
echo "$name" >>"$HOLD_LOG"
held() {
  mkdir "$HOLD_LOG.held" 2>/dev/null || return 0
  for _ in $(seq 1 300); do
    [ -e "$HOLD_LOG.go" ] && break
    sleep 0.05
  done
}
[ "$name" = "$HOLD" ] || exec "$name" "$@"
[ "$name" = setsid ] && held && exec "$name" "$@"
code=0
"$name" "$@" || code=$?
exec >&-
held
exit "$code"
HOLD
chmod +x "$work/bin/hold"
for tool in dirname basename mktemp mkdir od tr head cat xauth mkfifo setsid; do
  ln -s hold "$work/bin/$tool"
done
export HOLD_BIN=$work/bin HOLD_LOG=$work/hold.log HOLD=""

# The commands run before the command is ready, in the order they come.
rm -f "$HOLD_LOG"
run_path=$HOLD_BIN:$PATH run ""
moments=$(awk '!seen[$0]++' "$HOLD_LOG")
kill -s TERM "$group"
ended 0 "SIGTERM once the command is ready, with the stand-ins"
[ -n "$moments" ] || fail "no command on_xvfb runs was seen"
# stop WHOM SIGNAL: SIGNAL to on_xvfb alone (script) or to its process group
# (group), as the terminal sends it, which the command it waits for gets too.
stop() {
  if [ "$1" = group ]; then
    kill -s "$2" -- -"$group"
  else
    kill -s "$2" "$group"
  fi
}
for moment in $moments; do
  for signal in INT TERM HUP; do
    for whom in script group; do
      rm -rf "$HOLD_LOG" "$HOLD_LOG".held "$HOLD_LOG".go
      HOLD=$moment run_path=$HOLD_BIN:$PATH start ""
      appears "$HOLD_LOG.held" "$moment was not run"
      stop "$whom" "$signal"
      while pending "$signal" "$group" 2>/dev/null; do sleep 0.01; done
      touch "$HOLD_LOG.go"
      ended "$((128 + $(kill -l "$signal")))" "SIG$signal to the $whom while $moment runs"
    done
  done
done

# At random moments of its first tenth of a second from its start (until
# then an INT is ignored, in the background job that becomes on_xvfb); it may
# be ended by the stop itself before it takes it.
for whom in script group script group script group script group script group; do
  for signal in INT TERM HUP; do
    start ""
    until grep -qF on_xvfb "/proc/$group/cmdline" 2>/dev/null; do
      kill -0 "$group" 2>/dev/null || fail "on_xvfb did not start"
      sleep 0.001
    done
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    stop "$whom" "$signal"
    ended "$((128 + $(kill -l "$signal")))|0" "SIG$signal to the $whom at a random moment of the start"
  done
done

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
