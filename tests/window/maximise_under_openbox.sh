#!/usr/bin/env bash
# Runs the real program with the window backend under Xvfb and the openbox
# window manager, starting in a window (gfxDepth 0). The window must be
# resizable (it has its maximise box); maximising it with wmctrl must switch
# the game to full screen; a close then ends it with exit code 0 and
# "gfxDepth: 32" in options.dat. Exit 77 (skipped) without Xvfb, openbox,
# wmctrl, xdotool or xprop.
set -u
program=${1:?usage: maximise_under_openbox.sh PROGRAM}

source "$(dirname "$0")/program_copy.sh"
program_copy maximise_under_openbox "$program" Xvfb openbox wmctrl xdotool xprop
printf 'gfxDepth:\t0\r\nplayed:\t1\r\n' >"$work/options.dat"

cat >"$inner" <<'INNER'
#!/usr/bin/env bash
set -u
program=$1
fail() { echo "maximise_under_openbox: $*" >&2; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit 1; }
openbox >/dev/null 2>&1 &
wm=$!
pid=$wm
for _ in $(seq 1 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"
export SDL_AUDIODRIVER=dummy
"$program" &
pid=$!

source "$2"
window=$(find_window "$pid" --onlyvisible)
[ -n "$window" ] || fail "the program opened no window"
# The game gives its window the maximise box just after opening it: wait for it.
resizable=""
for _ in $(seq 1 100); do
  hints=$(xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null)
  min=$(sed -n 's/.*minimum size: \(.*\)/\1/p' <<<"$hints")
  max=$(sed -n 's/.*maximum size: \(.*\)/\1/p' <<<"$hints")
  actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
  if { [ -z "$min" ] || [ "$min" != "$max" ]; } && grep -q _NET_WM_ACTION_MAXIMIZE_HORZ <<<"$actions"; then
    resizable=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$resizable" ] || fail "the window never became resizable (minimum $min, maximum $max; $actions): no maximise box"

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
# The game reopens its graphics full screen: wait for a full-screen window of it.
full=""
for _ in $(seq 1 300); do
  for w in $(xdotool search --onlyvisible --name 'Orvalis' 2>/dev/null); do
    if xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; then full=$w; fi
  done
  [ -n "$full" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$full" ] || fail "maximising did not switch the game to full screen"
echo "maximise_under_openbox: window $window maximised, now full screen as $full"

wmctrl -i -c "$full"
ended_in_time "$pid" || fail "still running 30 s after the close request"
wait "$pid"
code=$?
kill "$wm" 2>/dev/null
exit "$code"
INNER
chmod +x "$inner"

cd "$work"
"$(dirname "$0")/xvfb_run.sh" 1280x1024x24 "$inner" "$work/$(basename "$program")" "$(dirname "$0")/find_window.sh"
code=$?
if [ "$code" -ne 0 ]; then
  echo "maximise_under_openbox: the program ended with exit code $code" >&2
  exit 1
fi
if ! grep -q "^gfxDepth:	32" "$work/options.dat"; then
  echo "maximise_under_openbox: options.dat holds $(grep gfxDepth "$work/options.dat"), not gfxDepth 32" >&2
  exit 1
fi
echo "maximise_under_openbox: full screen after maximising, gfxDepth 32 written, exit code 0"
