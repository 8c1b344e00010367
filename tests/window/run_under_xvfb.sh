#!/usr/bin/env bash
# Runs the real program with the window backend under Xvfb, waits for its
# window, asks it to close as a window manager would (WM_DELETE_WINDOW), and
# expects exit code 0. Without xdotool or python3 the request is SIGTERM,
# which SDL also turns into a quit. Exit 77 (skipped) without Xvfb.
set -u
program=${1:?usage: run_under_xvfb.sh PROGRAM}

source "$(dirname "$0")/program_copy.sh"
program_copy run_under_xvfb "$program" Xvfb

cat >"$inner" <<'INNER'
#!/usr/bin/env bash
set -u
program=$1
export SDL_AUDIODRIVER=dummy
"$program" &
pid=$!

# Sends WM_DELETE_WINDOW to a window through libX11, the message a close button sends.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
w = int(sys.argv[1])
e = Event()
e.xclient.type = 33   # ClientMessage
e.xclient.window = w
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
e.xclient.l[1] = 0   # CurrentTime
ok = x.XSendEvent(d, w, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
sys.exit(0 if ok else 1)
PY
}

how=SIGTERM
if command -v xdotool >/dev/null 2>&1; then
  window=$(timeout 30 xdotool search --sync --onlyvisible --name 'Orvalis' 2>/dev/null | head -n 1)
  if [ -z "$window" ]; then
    echo "run_under_xvfb: the program opened no window within 30 s" >&2
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit 1
  fi
  echo "run_under_xvfb: window $window is open"
  sleep 1   # let it run some frames
  if command -v python3 >/dev/null 2>&1 && close_window "$window"; then
    how=WM_DELETE_WINDOW
  else
    kill -TERM "$pid"
  fi
else
  echo "run_under_xvfb: no xdotool; giving the program 3 s, then SIGTERM"
  sleep 3
  kill -TERM "$pid"
fi

# The close request must end it promptly.
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "run_under_xvfb: still running 10 s after $how" >&2
  kill -KILL "$pid"
  wait "$pid"
  exit 1
fi
wait "$pid"
code=$?
echo "run_under_xvfb: closed by $how, exit code $code"
exit "$code"
INNER
chmod +x "$inner"

cd "$work"
"$(dirname "$0")/xvfb_run.sh" 1280x1024x24 "$inner" "$work/$(basename "$program")"
