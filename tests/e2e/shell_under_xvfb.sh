#!/usr/bin/env bash
# Runs the real program under Xvfb in a copy of its program folder: it starts,
# shows the introduction, reaches the main menu and quits there through Escape
# (sent with xdotool), with exit code 0 and a written "options.dat". Escape is
# ignored on the introduction and quits only from the main menu, so a clean
# exit after it shows the menu was reached. Exit 77 (skipped) without Xvfb
# or xdotool.
set -u
program=${1:?usage: shell_under_xvfb.sh PROGRAM}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "shell_under_xvfb: $tool is not installed; skipping the end-to-end test" >&2
    exit 77
  fi
done
if [ ! -x "$program" ]; then
  echo "shell_under_xvfb: no program at $program" >&2
  exit 1
fi
folder=$(dirname "$program")
if [ ! -f "$folder/data.dat" ]; then
  echo "shell_under_xvfb: $folder has no data.dat; build the test_game target first" >&2
  exit 1
fi

work=$(mktemp -d)
inner=$(mktemp)
trap 'rm -rf "$work" "$inner"' EXIT
cp -r "$folder"/. "$work"/
rm -f "$work/options.dat" "$work"/grab*.jpg

cat >"$inner" <<'INNER'
#!/usr/bin/env bash
set -u
program=$1
export SDL_AUDIODRIVER=dummy
"$program" &
pid=$!
source "$2"
window=$(find_window "$pid")
if [ -z "$window" ]; then
  echo "shell_under_xvfb: the program opened no window" >&2
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
# Escape until the program ends: the introduction takes about five seconds.
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape 2>/dev/null
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
  echo "shell_under_xvfb: Escape did not end the program" >&2
  kill "$pid"
  wait "$pid"
  exit 1
fi
wait "$pid"
INNER
chmod +x "$inner"

"$(dirname "$0")/../window/xvfb_run.sh" 1024x768x24 "$inner" "$work/$(basename "$program")" \
  "$(dirname "$0")/../window/find_window.sh"
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "shell_under_xvfb: the program ended with exit code $rc" >&2
  exit 1
fi
if ! grep -q "^played:" "$work/options.dat" 2>/dev/null; then
  echo "shell_under_xvfb: no options file was written" >&2
  exit 1
fi
echo "shell_under_xvfb: started, reached the main menu and quit with exit code 0"
