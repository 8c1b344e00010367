# Sourced by the window tests before they start their display.

# require_tools NAME TOOL... skips the test (exit 77) when a tool is missing.
require_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$name: $tool is not installed; skipping the window test" >&2
      exit 77
    fi
  done
}

# program_copy NAME PROGRAM TOOL... skips the test (exit 77) when a tool is
# missing and fails it when PROGRAM is not there; then sets work to a copy of
# the program's folder (the program writes its options next to itself) and
# inner to a file for the script run under the display, both removed at exit.
program_copy() {
  local name=$1 program=$2
  shift 2
  require_tools "$name" "$@"
  [ -x "$program" ] || { echo "$name: no program at $program" >&2; exit 1; }
  work=$(mktemp -d)
  inner=$(mktemp)
  trap 'rm -rf "$work" "$inner"' EXIT
  cp -r "$(dirname "$program")"/. "$work"/
  # In a sanitizer build the desktop libraries (D-Bus, X11, Mesa, the loader)
  # leave allocations behind at exit that are not ours and cannot all be
  # attributed; leaks are checked by the unit tests, not by these runs.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}
