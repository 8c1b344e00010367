# Sourced by the scripts that run the real program under Xvfb.
# find_window PID [xdotool search options...]: prints the id of the program's
# window once it exists, or nothing when PID ends or 30 s pass first.
find_window() {
  local pid=$1 w=""
  shift
  for _ in $(seq 1 300); do
    w=$(xdotool search "$@" --name 'Orvalis' 2>/dev/null | head -n 1)
    [ -n "$w" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$w"
}

# ended_in_time PID: whether PID ends within 30 s.
ended_in_time() {
  for _ in $(seq 1 300); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$1" 2>/dev/null
}
