#!/usr/bin/env bash
# Runs the real program with the window backend and no display at all (no
# DISPLAY, no WAYLAND_DISPLAY): it must say why on standard error and end with
# exit code 1 at once, instead of running unseen.
set -u
program=${1:?usage: no_display.sh PROGRAM}
[ -x "$program" ] || { echo "no_display: no program at $program" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$(dirname "$program")"/. "$work"/
rm -f "$work/options.dat"
err="$work/stderr.txt"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 60 "$work/$(basename "$program")" 2>"$err"
code=$?
cat "$err" >&2
if [ "$code" -eq 124 ]; then
  echo "no_display: still running after 60 s" >&2
  exit 1
fi
if [ "$code" -ne 1 ]; then
  echo "no_display: exit code $code, expected 1" >&2
  exit 1
fi
if ! grep -q "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set" "$err"; then
  echo "no_display: standard error does not say why" >&2
  exit 1
fi
if [ -e "$work/options.dat" ]; then
  echo "no_display: it ran far enough to write options.dat" >&2
  exit 1
fi
echo "no_display: reported the missing display and ended with exit code 1"
