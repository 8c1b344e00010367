#!/usr/bin/env bash
# The real program and a program folder that refuses the files written at exit.
#
# "start": a copy of the folder made read-only (mode 555) while data.dat and
# options.dat stay writable: the start-up must stop with exit code 1 and a
# message naming the folder, and leave both files as they were. The same with
# a read-only data.dat (as an installed copy has it), in the read-only folder
# and in a writable one: the message names the file, not a missing one. Root ignores
# folder modes, so as root the program runs as "nobody" through setpriv or
# runuser (skipped, exit 77, when neither exists). SDL_VIDEODRIVER is set to
# offscreen, so no message box can show; the message goes to standard error
# all the same, where this test reads it.
#
# "box": the same folder under a bare Xvfb, as scripts/play falls back to,
# where the message box waits unseen: standard error must hold the message
# while it waits, and SIGTERM must end the wait, and the box with it, with
# exit code 1. Skipped (77) without Xvfb.
#
# "exit": the program starts in a writable copy under Xvfb; then the folder
# becomes read-only (as root, which ignores modes, both files become folders,
# which no one can replace with a file) and SIGTERM asks it to quit: it must
# name both files on standard error and end with exit code 1. Skipped (77)
# without Xvfb or xdotool.
set -u
program=${1:?usage: read_only_folder.sh PROGRAM start|box|exit}
mode=${2:-start}
[ -x "$program" ] || { echo "read_only_folder: no program at $program" >&2; exit 1; }
fail() { echo "read_only_folder: $*" >&2; exit 1; }

if [ "$mode" = exit ]; then
  for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "read_only_folder: $tool is not installed; skipping the exit test" >&2
      exit 77
    fi
  done
  work=$(mktemp -d)
  inner=$(mktemp)
  trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work" "$inner"' EXIT
  cp -r "$(dirname "$program")"/. "$work"/
  printf 'gfxDepth:\t0\r\n' >"$work/options.dat"
  cat >"$inner" <<'INNER'
#!/usr/bin/env bash
set -u
folder=$(dirname "$1")
SDL_AUDIODRIVER=dummy "$1" &
pid=$!
source "$2"
window=$(find_window "$pid")
if [ -z "$window" ]; then kill "$pid" 2>/dev/null; wait "$pid"; exit 101; fi
if [ "$(id -u)" -eq 0 ]; then
  rm -f "$folder/options.dat" "$folder/data.dat"
  mkdir "$folder/options.dat" "$folder/data.dat"
else
  chmod 555 "$folder"
fi
kill -TERM "$pid"
wait "$pid"
INNER
  chmod +x "$inner"
  err="$work/stderr.txt"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 90 "$(dirname "$0")/../window/xvfb_run.sh" 1024x768x24 "$inner" "$work/$(basename "$program")" \
    "$(dirname "$0")/../window/find_window.sh" 2>"$err"
  code=$?
  cat "$err" >&2
  [ "$code" -ne 101 ] || fail "the program opened no window"
  [ "$code" -ne 124 ] || fail "still running after 90 s"
  [ "$code" -eq 1 ] || fail "exit code $code, expected 1"
  for file in options.dat data.dat; do
    grep -qF "could not write $file in the folder $work/" "$err" || fail "standard error does not report $file"
  done
  echo "read_only_folder: both failed writes at exit reported, exit code 1"
  exit 0
fi

# shellcheck source=tests/window/as_user.sh
source "$(dirname "$0")/../window/as_user.sh"
if [ "$as_user_found" = 0 ]; then
  echo "read_only_folder: root without setpriv or runuser cannot make a folder read-only; skipping" >&2
  exit 77
fi

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
folder="$work/game"
# ready DATA_MODE FOLDER_MODE: a fresh copy of the program folder, data.dat and
# the folder in these modes (options.dat stays writable).
ready() {
  [ -d "$folder" ] && chmod -R u+w "$folder" && rm -rf "$folder"
  mkdir "$folder"
  cp -r "$(dirname "$program")"/. "$folder"/
  printf 'glDriver:\t0\r\ngfxDepth:\t0\r\n' >"$folder/options.dat"
  chmod 666 "$folder/options.dat"
  chmod -R a+rX "$folder"
  chmod "$1" "$folder/data.dat"
  cp "$folder/data.dat" "$work/data.before"
  cp "$folder/options.dat" "$work/options.before"
  chmod "$2" "$folder"
}
ready 666 555

if "${as_user[@]}" sh -c "echo x >'$folder/probe'" 2>/dev/null; then
  echo "read_only_folder: the folder is still writable for this user; skipping" >&2
  exit 77
fi

err="$work/stderr.txt"
message="cannot save its settings and high scores in the folder $folder. Please"
if [ "$mode" = box ]; then
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "read_only_folder: Xvfb is not installed; skipping the box test" >&2
    exit 77
  fi
  inner="$work/inner.sh"
  cat >"$inner" <<'INNER'
#!/usr/bin/env bash
# inner.sh ERR MESSAGE PROGRAM...: waits for the message, then stops the program.
set -u
err=$1 message=$2
shift 2
SDL_AUDIODRIVER=dummy "$@" 2>"$err" &
pid=$!
for _ in $(seq 1 300); do
  grep -qF "$message" "$err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit 102; fi
sleep 1
kill -0 "$pid" 2>/dev/null || { wait "$pid"; exit 104; }
# The processes that show the box, which must not outlive the program.
box=$(pgrep -P "$pid")
for p in $box; do box="$box $(pgrep -P "$p")"; done
kill -TERM "$pid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; wait "$pid"; exit 105; fi
wait "$pid"
code=$?
sleep 0.5
for p in $box; do
  state=$(awk '{print $3}' "/proc/$p/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ] || exit 106
done
exit "$code"
INNER
  chmod 755 "$inner"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 90 "$(dirname "$0")/../window/xvfb_run.sh" 1024x768x24 "$inner" "$err" "$message" \
    "${as_user[@]}" "$folder/$(basename "$program")"
  code=$?
  cat "$err" >&2
  [ "$code" -ne 102 ] || fail "ended before SIGTERM, without the message on standard error"
  [ "$code" -ne 104 ] || fail "did not wait for the box to be answered"
  [ "$code" -ne 105 ] || fail "the box's wait did not end on SIGTERM"
  [ "$code" -ne 106 ] || fail "the box outlived the program"
  [ "$code" -eq 1 ] || fail "exit code $code, expected 1"
  cmp -s "$folder/options.dat" "$work/options.before" || fail "options.dat changed"
  echo "read_only_folder: the message on standard error and in a box, whose wait SIGTERM ended with exit code 1"
  exit 0
fi

# start_case WHAT MESSAGE: the start-up in $folder ends with MESSAGE on standard
# error and exit code 1, calls nothing missing and leaves both files as they were.
start_case() {
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    timeout 60 "${as_user[@]}" "$folder/$(basename "$program")" 2>"$err"
  code=$?
  cat "$err" >&2
  [ "$code" -ne 124 ] || fail "$1: still running after 60 s"
  [ "$code" -eq 1 ] || fail "$1: exit code $code, expected 1"
  grep -qF "$2" "$err" || fail "$1: standard error does not say: $2"
  if grep -q "Missing data file" "$err"; then fail "$1: the data file is there, yet called missing"; fi
  cmp -s "$folder/data.dat" "$work/data.before" || fail "$1: data.dat changed"
  cmp -s "$folder/options.dat" "$work/options.before" || fail "$1: options.dat changed"
}
start_case "a read-only folder" "$message"
# An installed copy: data.dat read-only too, in the read-only folder and in a writable one.
ready 444 555
start_case "a read-only data.dat in a read-only folder" \
  "cannot save its settings and high scores in the folder $folder or in the file $folder/data.dat. Please make both writable."
ready 444 777
start_case "a read-only data.dat" \
  "cannot save its high scores in the file $folder/data.dat. Please make the file writable."
echo "read_only_folder: refused the read-only folder and data file by name, exit code 1, files untouched"
