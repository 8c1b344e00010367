#!/usr/bin/env bash
# Runs the real program in a window under Xvfb and the openbox window manager,
# which gives the focus to the window clicked, beside a second window (xev's).
# The click that gives the game's window the focus must act like any other.
# Once the main menu stands still on the screen (read from Xvfb's frame
# buffer), the other window is clicked, and once openbox has given it the
# focus, the main menu's QUIT is clicked once: that very click must end the
# game. Exit code 0 and a written options.dat. With SDL's old default forced
# (SDL_MOUSE_FOCUS_CLICKTHROUGH=0) it fails.
# Exit 77 (skipped) without Xvfb, openbox, wmctrl, xdotool or xev.
set -u
program=${1:?usage: focus_click_under_openbox.sh PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/program_copy.sh"
program_copy focus_click_under_openbox "$program" Xvfb openbox wmctrl xdotool xev
printf 'gfxDepth:\t0\r\nplayed:\t1\r\n' >"$work/options.dat"

cat >"$inner" <<'INNER'
#!/usr/bin/env bash
set -u
program=$1
pid="" wm="" other_pid=""
fail() {
  echo "focus_click_under_openbox: $*" >&2
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  exit 1
}
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"
source "$2"

# The other window stands in a corner the game's centred window leaves free.
# On a loaded machine xev's window has now and then never appeared: it is
# started again, and without it the check cannot be made (skipped, 77).
other=""
for _ in 1 2 3; do
  xev -geometry 100x100+1450+1050 >/dev/null 2>&1 &
  other_pid=$!
  for _ in $(seq 1 100); do
    other=$(xdotool search --onlyvisible --name 'Event Tester' 2>/dev/null | head -n 1)
    [ -n "$other" ] && break 2
    sleep 0.1
  done
  kill "$other_pid" 2>/dev/null
  wait "$other_pid" 2>/dev/null
  other_pid=""
done
if [ -z "$other" ]; then
  echo "focus_click_under_openbox: skipped: xev opened no window" >&2
  kill "$wm" 2>/dev/null
  exit 77
fi

export SDL_AUDIODRIVER=dummy
"$program" &
pid=$!
window=$(find_window "$pid" --onlyvisible)
[ -n "$window" ] || fail "the program opened no window"

# focused WINDOW: waits until openbox says WINDOW is the active one.
focused() {
  for _ in $(seq 1 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
# pixel X Y: the screen's pixel at X, Y as the frame buffer holds it (XWD:
# a header, a colour map of 12 bytes an entry, then rows of 4 bytes a pixel).
fb=$XVFB_FBDIR/Xvfb_screen0
field() { od -An -tu4 --endian=big -j $(($1 * 4)) -N4 "$fb" | tr -d ' '; }
head_size=$(field 0) row=$(field 12) colours=$(field 19)
pixel() {
  od -An -tx1 -j $((head_size + colours * 12 + $2 * row + $1 * 4)) -N4 "$fb" | tr -d ' '
}
# The main menu stands: its background, not the introduction's white, the
# same in a corner and the middle of the left edge over ten looks 0.1 s apart.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu="" same=0
for _ in $(seq 1 300); do
  now=$(pixel $((X + 5)) $((Y + 5)))$(pixel $((X + 5)) $((Y + 384)))
  if [ "$now" = "$menu" ] && [ "${now:0:6}" != ffffff ]; then
    same=$((same + 1))
    [ "$same" -ge 10 ] && break
  else
    menu=$now same=0
  fi
  sleep 0.1
done
[ "$same" -ge 10 ] || fail "the main menu did not come"

xdotool mousemove --window "$other" 50 50 click 1
focused "$other" || fail "a click on the other window did not give it the focus"
# QUIT, centred on x 670 at y 495: this click gives the focus and must act,
# starting the fade out that ends the game. The game is held meanwhile, so
# that the focus and the click reach it together, as they do when it is busy
# with a frame: SDL's old default drops a click that comes within 10 ms of
# the focus, and a game that happened to read the focus first would let it by.
kill -STOP "$pid"
xdotool mousemove --window "$window" 670 505 click 1
focused "$window" || { kill -CONT "$pid"; fail "the click on the game's window did not give it the focus"; }
kill -CONT "$pid"
ended_in_time "$pid" || fail "still running: the click that gave the window the focus did not act"
wait "$pid"
code=$?
pid=""
echo "focus_click_under_openbox: QUIT clicked once from another window's focus, exit code $code"
kill "$other_pid" "$wm" 2>/dev/null
exit "$code"
INNER
chmod +x "$inner"

cd "$work"
mkdir "$work/fb"
XVFB_FBDIR=$work/fb "$here/xvfb_run.sh" 1600x1200x24 "$inner" "$work/$(basename "$program")" "$here/find_window.sh"
code=$?
[ "$code" -eq 77 ] && exit 77
if [ "$code" -ne 0 ]; then
  echo "focus_click_under_openbox: the program ended with exit code $code" >&2
  exit 1
fi
if ! grep -q "^played:" "$work/options.dat"; then
  echo "focus_click_under_openbox: no options file was written" >&2
  exit 1
fi
echo "focus_click_under_openbox: the click that gave the window the focus acted"
