#!/usr/bin/env bash
# Measures how scripts/play ends after a stop signal sent at a random moment
# of its first 3 s, with no display, so that scripts/on_xvfb runs the game.
# It works in a copy of this tree in a scratch folder, built there once, so
# the player's build and files are never touched.
#
# tools/play_stops.sh [RUNS [BUILDS [LATE [FOLDER]]]]: RUNS signals of each
# kind (TERM, INT, HUP; default 50) with the build up to date, and BUILDS of
# each kind (default 5) after a source file was touched, so that the build
# runs; then LATE of each kind (default 30) at random moments of the 3 s from
# the start of scripts/on_xvfb on, which the set-up and the build mostly
# outlast: the display's start, the game's start and its first seconds. They
# go to the script's own process and to its process group (Ctrl+C, a closed
# terminal) in turn. FOLDER (default a new one under /tmp) keeps the copy and
# its build for another round.
#
# A run is clean when scripts/play ends within 2 s of the signal and leaves no
# process, display, lock or temporary folder, and either no game started
# (exit code 128 + the signal, no options written) or the game saved its
# options and scores and ended with 0. One line per run, then the counts by
# signal and by the phase the signal hit.
set -u
runs=${1:-50} builds=${2:-5} late=${3:-30}
top=$(cd "$(dirname "$0")/.." && pwd)
scratch=${4:-$(mktemp -d /tmp/play_stops.XXXXXX)}
src=$scratch/src
mkdir -p "$src"
(cd "$top" && git ls-files -co --exclude-standard | grep -v '^build' | tar cf - -T -) |
  tar xf - -C "$src"
echo "play_stops: building a copy in $src"
(cd "$src" && cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null &&
  cmake --build build -j 4 --target orvalis >/dev/null) || exit 1
game=$src/build/game
results=$scratch/results.txt
: >"$results"

# marked MARK: the processes whose environment carries MARK.
marked() {
  grep -lzx -- "PLAY_STOPS_MARK=$1" /proc/[0-9]*/environ 2>/dev/null | tr -dc '0-9\n'
}
comms() {
  local p
  for p in "$@"; do
    { tr '\0' ' ' <"/proc/$p/cmdline"; } 2>/dev/null
    echo
  done
}
# phase MARK: the step that the run's processes are in.
phase() {
  local pids list p mask
  pids=$(marked "$1")
  list=$(comms $pids)
  for p in $pids; do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = orvalis ] || continue
    mask=$(sed -n 's/^SigCgt:\t//p' "/proc/$p/status" 2>/dev/null)
    if (((0x${mask:-0} >> 14) & 1)); then echo game; else echo game-start; fi
    return
  done
  case "$list" in
    *Xvfb*) echo display ;;
    *"cmake --build"*) echo build ;;
    *cmake*) echo configure ;;
    *scripts/setup* | *dpkg-query*) echo setup ;;
    *on_xvfb*) echo display-start ;;
    *) echo between ;;
  esac
}
locks() {
  ls /tmp/.X*-lock 2>/dev/null | sort
}

# run N SIGNAL WHOM TOUCHED FROM: FROM is start or display.
run() {
  local n=$1 signal=$2 whom=$3 touched=$4 from=$5 mark="$scratch/run$1" pid delay hit t0 t1 code
  local took verdict="clean" why="" before ino left lock
  rm -rf "$mark"
  mkdir -p "$mark/tmp"
  rm -f "$game/options.dat"
  ino=$(stat -c %i "$game/data.dat")
  before=$(locks)
  [ "$touched" = yes ] && touch "$src/src/shell/start_up.cpp"
  delay=$(printf '%d.%03d' $((RANDOM % 3)) $((RANDOM % 1000)))
  cd "$src"
  PLAY_STOPS_MARK=$mark SDL_AUDIODRIVER=dummy TMPDIR=$mark/tmp \
    setsid env -u DISPLAY -u WAYLAND_DISPLAY --default-signal=INT,TERM,HUP scripts/play \
    >"$mark/out.txt" 2>&1 &
  pid=$!
  if [ "$from" = display ]; then
    until comms $(marked "$mark") | grep -q scripts/on_xvfb; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
  fi
  sleep "$delay"
  hit=$(phase "$mark")
  if [ "$whom" = group ]; then kill -s "$signal" -- -"$pid"; else kill -s "$signal" "$pid"; fi
  t0=$EPOCHREALTIME
  while kill -0 "$pid" 2>/dev/null; do
    t1=$EPOCHREALTIME
    if (($(echo "$t1 - $t0 > 10" | bc))); then
      verdict=failed why="$why still running after 10 s;"
      kill -KILL -- -"$pid" $(marked "$mark") 2>/dev/null
      break
    fi
    sleep 0.01
  done
  t1=$EPOCHREALTIME
  wait "$pid" 2>/dev/null
  code=$?
  took=$(echo "$t1 - $t0" | bc)
  left=$(marked "$mark")
  if [ -n "$left" ]; then
    verdict=failed why="$why left: $(comms $left | tr '\n' ';')"
    kill -KILL $left 2>/dev/null
  fi
  (($(echo "$took > 2" | bc))) && verdict=failed why="$why took ${took} s;"
  [ -z "$(ls -A "$mark/tmp")" ] || verdict=failed why="$why left $(ls -A "$mark/tmp");"
  for lock in $(comm -13 <(echo "$before") <(locks)); do
    kill -0 "$(tr -dc '0-9' <"$lock")" 2>/dev/null || verdict=failed why="$why left $lock;"
  done
  if [ -e "$game/options.dat" ]; then
    [ "$code" -eq 0 ] || verdict=failed why="$why saved but exit code $code;"
    [ "$(stat -c %i "$game/data.dat")" != "$ino" ] || verdict=failed why="$why data.dat not written;"
    result=saved
  else
    [ "$code" -eq $((128 + $(kill -l "$signal"))) ] || verdict=failed why="$why exit code $code;"
    case "$hit" in game*) verdict=failed why="$why the game did not save;" ;; esac
    result=stopped
  fi
  [ "$touched" = yes ] && (cd "$src" && cmake --build build -j 4 --target orvalis >/dev/null)
  printf '%3d %-4s %-6s %-3s %-7s +%5.3f s in %-13s %-7s code %3d in %5.2f s %s %s\n' "$n" \
    "$signal" "$whom" "$touched" "$from" "$delay" "$hit" "$result" "$code" "$took" "$verdict" \
    "$why" | tee -a "$results"
  [ "$verdict" = clean ] && rm -rf "$mark"
}

n=0
for signal in TERM INT HUP; do
  for i in $(seq 1 "$runs"); do
    n=$((n + 1))
    run "$n" "$signal" "$([ $((i % 2)) = 0 ] && echo group || echo script)" no start
  done
  for i in $(seq 1 "$builds"); do
    n=$((n + 1))
    run "$n" "$signal" "$([ $((i % 2)) = 0 ] && echo group || echo script)" yes start
  done
  for i in $(seq 1 "$late"); do
    n=$((n + 1))
    run "$n" "$signal" "$([ $((i % 2)) = 0 ] && echo group || echo script)" no display
  done
done
echo
echo "by signal (clean/all):"
for signal in TERM INT HUP; do
  printf '  %-4s %s/%s\n' "$signal" "$(grep -c " $signal .* clean" "$results")" \
    "$(grep -c " $signal " "$results")"
done
echo "by phase hit (clean/all):"
awk '{ all[$9]++; if ($0 ~ / clean/) ok[$9]++ } END { for (p in all) printf "  %-13s %d/%d\n", p, ok[p], all[p] }' \
  "$results"
echo "by moment: from the start $(grep -c ' start .* clean' "$results")/$(grep -c ' start ' "$results")," \
  "from the display's start $(grep -c ' display +.* clean' "$results")/$(grep -c ' display +' "$results")"
echo "slowest end: $(awk '{ print $14 }' "$results" | sort -n | tail -1) s"
grep -q failed "$results" && exit 1
exit 0
