#!/usr/bin/env bash
# Runs the real program in a window under Xvfb and the openbox window manager,
# which gives the focus to the window clicked, beside a second window (xev's).
# The click that gives the game's window the focus must act like any other:
# each round clicks the other window, waits until openbox has given it the
# focus, then clicks the main menu's QUIT once. The main menu comes only after
# the introduction and its fade, so the rounds go on until the game ends; with
# the focus click dropped it never does. Exit code 0 and a written options.dat.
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
rounds=0
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool mousemove --window "$other" 50 50 click 1
  focused "$other" || { kill -0 "$pid" 2>/dev/null || break; fail "a click on the other window did not give it the focus"; }
  kill -0 "$pid" 2>/dev/null || break
  # QUIT, centred on x 670 at y 495.
  xdotool mousemove --window "$window" 670 505 click 1
  rounds=$((rounds + 1))
  focused "$window" || true
  # A click that acted starts the fade out, which ends the game.
  for _ in $(seq 1 10); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
done
ended_in_time "$pid" || fail "still running after $rounds clicks, each the one that gave the window the focus"
wait "$pid"
code=$?
pid=""
echo "focus_click_under_openbox: QUIT clicked $rounds time(s) from another window's focus, exit code $code"
kill "$other_pid" "$wm" 2>/dev/null
exit "$code"
INNER
chmod +x "$inner"

cd "$work"
"$here/xvfb_run.sh" 1600x1200x24 "$inner" "$work/$(basename "$program")" "$here/find_window.sh"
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
