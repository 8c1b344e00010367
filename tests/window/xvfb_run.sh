#!/usr/bin/env bash
# Runs a command on a fresh Xvfb server of its own: xvfb_run.sh WxHxD COMMAND...
# The server picks a free display itself (-displayfd), so tests run in
# parallel never share one, as two "xvfb-run -a" started together can.
# -noreset: a client leaving must not make the server reset under the next one.
# Exits with the command's code; 2 when the server does not start. With
# XVFB_FBDIR set, the screen is kept in XWD form in that folder's Xvfb_screen0.
set -u
screen=${1:?usage: xvfb_run.sh WxHxD COMMAND...}
shift
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${XVFB_FBDIR:+-fbdir "$XVFB_FBDIR"} \
  3>"$fifo" 2>/dev/null &
server=$!
display=$(timeout 20 head -n 1 <"$fifo")
rm -f "$fifo"
if [ -z "$display" ]; then
  kill "$server" 2>/dev/null
  echo "xvfb_run: Xvfb did not start" >&2
  exit 2
fi
DISPLAY=":$display" "$@"
code=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$code"
