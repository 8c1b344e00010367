#!/usr/bin/env bash
# scripts/play stopped during the set-up, the build's configuration or the
# build itself: it stops the step with everything the step started and
# starts no game. A copy of the scripts runs in a tree of its own, with
# stand-ins for scripts/setup, cmake and the game, each of which waits until
# it is let go; the player's tree and build are never touched.
# play_stops_build.sh WHOM sends TERM, INT and HUP in each step
#   script:  to the script's own process, as kill or a supervisor do;
#   group:   to its process group, as Ctrl+C or a closed terminal do;
#   ignored: with the signal ignored on entry (nohup, a background job): the
#            step goes on, and the game gets it ignored too.
set -u
whom=${1:?usage: play_stops_build.sh script|group|ignored}
name="play_stops_build ($whom)"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
group=""
trap '[ -n "$group" ] && kill -KILL -- -"$group" 2>/dev/null; kill -KILL $(left) 2>/dev/null
  rm -rf "$work"' EXIT

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/game" "$work/bin"
cp -r "$here/../../scripts/." "$tree/scripts/"
# step NAME: marks that the step runs, then waits in a pipeline, as a build's
# compilers do, until it is let go.
cat >"$work/step" <<'STEP'
echo $$ >"$PLAY_STOPS_MARK/$1"
until [ -e "$PLAY_STOPS_MARK/go-$1" ]; do sleep 0.05 | cat; done
STEP
printf '#!/usr/bin/env bash\nsource "%s" setup\n' "$work/step" >"$tree/scripts/setup"
printf '#!/usr/bin/env bash\n[ "$1" = --build ] && source "%s" build || source "%s" configure\n' \
  "$work/step" "$work/step" >"$work/bin/cmake"
printf '#!/usr/bin/env bash\ngrep ^SigIgn: /proc/$$/status >"$PLAY_STOPS_MARK/game"\n' \
  >"$tree/build/game/orvalis"
chmod +x "$tree/scripts/setup" "$work/bin/cmake" "$tree/build/game/orvalis"

fail() {
  echo "$name: $*" >&2
  exit 1
}
# The processes of this test's runs that are still there: every one carries
# the mark in its environment.
left() {
  grep -lzx -- "PLAY_STOPS_MARK=$work" /proc/[0-9]*/environ 2>/dev/null | tr -dc '0-9\n'
}
# bit SIGNAL PID: whether SIGNAL is ignored by PID.
ignores() {
  local mask
  mask=$(sed -n 's/^SigIgn:\t//p' "/proc/$2/status")
  (((0x$mask >> ($(kill -l "$1") - 1)) & 1))
}
# start [IGNORED]: scripts/play in a session of its own, which stands for the terminal's.
start() {
  rm -f "$work"/setup "$work"/configure "$work"/build "$work"/go-* "$work/game"
  PLAY_STOPS_MARK=$work DISPLAY=:0 PATH="$work/bin:$PATH" setsid env --default-signal=INT,TERM,HUP \
    ${1:+--ignore-signal=$1} "$tree/scripts/play" >"$work/out.txt" 2>&1 &
  group=$!
}
# reach STEP: waits until STEP runs, letting the steps before it go.
reach() {
  local s
  for s in setup configure build; do
    [ "$s" = "$1" ] && break
    touch "$work/go-$s"
  done
  for _ in $(seq 1 300); do
    [ -s "$work/$1" ] && return
    kill -0 "$group" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/out.txt" >&2
  fail "$1 did not start"
}
# ends WHAT: scripts/play has ended; sets code to its exit code.
ends() {
  for _ in $(seq 1 300); do
    kill -0 "$group" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$group" 2>/dev/null && fail "$1: still running 30 s later"
  wait "$group" 2>/dev/null
  code=$?
  group=""
}

for signal in TERM INT HUP; do
  for step in setup configure build; do
    what="SIG$signal during $step"
    if [ "$whom" = ignored ]; then
      start "$signal"
      reach "$step"
      ignores "$signal" "$(cat "$work/$step")" || fail "$what: the step does not ignore it"
      kill -s "$signal" -- -"$group"
      touch "$work/go-setup" "$work/go-configure" "$work/go-build"
      ends "$what"
      [ "$code" -eq 0 ] || fail "$what: exit code $code, expected 0"
      [ -e "$work/game" ] || fail "$what: the game did not start"
      mask=$(sed 's/^SigIgn:\t//' "$work/game")
      (((0x$mask >> ($(kill -l "$signal") - 1)) & 1)) || fail "$what: the game does not ignore it"
    else
      start
      reach "$step"
      if [ "$whom" = group ]; then kill -s "$signal" -- -"$group"; else kill -s "$signal" "$group"; fi
      ends "$what"
      [ "$code" -eq $((128 + $(kill -l "$signal"))) ] || fail "$what: exit code $code"
      [ -e "$work/game" ] && fail "$what: the game started"
    fi
    [ -z "$(left)" ] || fail "$what: left behind: $(ps -o pid=,args= -p "$(left | tr '\n' ,)0")"
  done
done
if [ "$whom" = ignored ]; then
  echo "$name: the ignored signal stopped no step, and the game ignores it too"
else
  echo "$name: every step was stopped, with what it started, and no game began"
fi
