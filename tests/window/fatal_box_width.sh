#!/usr/bin/env bash
# Every fatal message's box, shown by the real window backend under Xvfb, must
# fit a 1024-pixel-wide screen with its button on it: at most 1024 pixels wide
# and wholly inside the screen. Each case readies a copy of the program folder
# so that the program ends with one of its fatal messages, waits for the
# message on standard error and for the box, measures the box with xwininfo,
# then ends the wait with SIGTERM (exit code 1). The cases of a read-only
# folder or data file run as "nobody" (setpriv or runuser) when root, which
# ignores modes; they are left out when neither exists. Exit 77 (skipped)
# without Xvfb, xdotool or xwininfo.
set -u
program=${1:?usage: fatal_box_width.sh PROGRAM}
for tool in Xvfb xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "fatal_box_width: $tool is not installed; skipping the box test" >&2
    exit 77
  fi
done
[ -x "$program" ] || { echo "fatal_box_width: no program at $program" >&2; exit 1; }

# shellcheck source=tests/window/as_user.sh
source "$(dirname "$0")/as_user.sh"

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
#!/usr/bin/env bash
# inner.sh ERR MESSAGE CLICK PROGRAM...: prints the box's width, x and the
# screen's width, then stops the program and exits with its code.
set -u
err=$1 message=$2 click=$3
shift 3
SDL_AUDIODRIVER=dummy "$@" 2>"$err" &
pid=$!
# The program's own windows, by id: xwininfo lists every named one.
windows() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Orvalis[^"]*": .*/\1/p'; }
main=""
for _ in $(seq 1 300); do
  grep -qF "$message" "$err" && break
  kill -0 "$pid" 2>/dev/null || break
  if [ "$click" = 1 ]; then
    # The first-run welcome's "PLAY TUTORIAL" starts a game, which loads its board.
    [ -n "$main" ] || main=$(windows | head -n 1)
    [ -z "$main" ] || xdotool mousemove --window "$main" 666 435 click 1 2>/dev/null
    sleep 0.4
  fi
  sleep 0.1
done
box=""
for _ in $(seq 1 100); do
  for w in $(windows); do
    [ "$w" = "$main" ] || box=$w
  done
  [ -n "$box" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$box" ]; then
  sleep 0.5 # mapped and placed
  info=$(xwininfo -id "$box")
  screen=$(xwininfo -root | sed -n 's/^ *Width: //p')
  echo "$(sed -n 's/^ *Width: //p' <<<"$info") $(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info") $screen"
fi
kill -TERM "$pid" 2>/dev/null
wait "$pid"
INNER
chmod 755 "$inner"

failed=0
# run NAME SCREEN MESSAGE CLICK AS_USER: one case, its folder readied by NAME.
run() {
  local name=$1 screen=$2 message=$3 click=$4 user=$5
  if [ "$user" = 1 ] && [ "$as_user_found" = 0 ]; then
    echo "fatal_box_width: $name: root without setpriv or runuser; left out" >&2
    return
  fi
  folder="$work/$name/game"
  mkdir -p "$folder"
  cp -r "$(dirname "$program")"/. "$folder"/
  printf 'glDriver:\t0\r\ngfxDepth:\t0\r\nplayed:\t0\r\n' >"$folder/options.dat"
  chmod -R a+rX "$work/$name"
  case $name in
    missing) rm "$folder/data.dat" ;;
    folder) chmod 666 "$folder/data.dat" "$folder/options.dat"; chmod 555 "$folder" ;;
    file | both)
      chmod 444 "$folder/data.dat"
      chmod 666 "$folder/options.dat"
      if [ "$name" = both ]; then chmod 555 "$folder"; else chmod 777 "$folder"; fi
      ;;
    image) rm "$folder/data2.dat" ;;
  esac
  local run_as=()
  [ "$user" = 1 ] && run_as=("${as_user[@]}")
  local err="$work/$name.err" out
  out=$(timeout 60 "$(dirname "$0")/xvfb_run.sh" "$screen" "$inner" "$err" "$message" "$click" \
    "${run_as[@]}" "$folder/$(basename "$program")")
  local code=$?
  chmod -R u+w "$work/$name"
  local width x screen_width
  read -r width x screen_width <<<"$out"
  if [ -z "${width:-}" ]; then
    echo "fatal_box_width: $name: no box (exit code $code): $(cat "$err")" >&2
    failed=1
  elif [ "$width" -gt 1024 ] || [ "$x" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ]; then
    echo "fatal_box_width: $name: the box is $width pixels wide at x $x on a screen $screen_width wide" >&2
    failed=1
  elif [ "$code" -ne 1 ]; then
    echo "fatal_box_width: $name: exit code $code, expected 1" >&2
    failed=1
  else
    echo "fatal_box_width: $name: $width pixels wide at x $x"
  fi
}

run missing 1024x768x24 "Missing data file" 0 0
run folder 1024x768x24 "in the folder" 0 1
run file 1024x768x24 "in the file" 0 1
run both 1024x768x24 "or in the file" 0 1
# A screen without 1024x768 offers no display mode the game can use.
run display 800x600x24 "graphics card" 0 0
run image 1024x768x24 "Image file could not be loaded" 1 0
exit "$failed"
