# Sourced by the scripts that run a command and stay to pass it their stop
# signals (TERM, INT and HUP). One that was ignored on entry cannot be trapped
# (bash's rule), so it stays ignored here and in what these scripts start.
#
# A stop is sent on to the command within a tenth of a second and then again
# every tenth of a second until the command has ended: one that lands while
# the command cannot take it yet (a copy of this shell between fork and exec
# drops it or ignores it) is followed by another, so none is lost. To the game
# a second stop is the same as one.

stopped="" # the last stop signal received
stops=0    # how many have come
passing="" passing_how=""
# A pipe that never has input: a wait that forks nothing. It is made before
# the traps are set, as a trapped signal that comes while bash reads what is
# inside a <( ) or $( ) is lost.
exec {stops_pause}<> <(:)
trap 'stop_signal TERM' TERM
trap 'stop_signal INT' INT
trap 'stop_signal HUP' HUP

# Only noted: a read in a trap would cancel the time limit of the read it
# interrupts, and the wait below would never wake.
stop_signal() {
  stopped=$1
  stops=$((stops + 1))
}

# alive PID: PID is still this shell's child and has not ended (a pid that
# was reaped and given to another process is no child of ours).
alive() {
  local stat rest
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  rest=${stat##*) }
  [ "${rest%% *}" != Z ] || return 1
  rest=${rest#* }
  [ "${rest%% *}" = "$$" ]
}

# descendants PID: the processes below PID, each before its own children.
descendants() {
  local c kid kids
  for c in /proc/"$1"/task/*/children; do
    kids=""
    read -r kids 2>/dev/null <"$c"
    for kid in $kids; do
      echo "$kid"
      descendants "$kid"
    done
  done
}

# in_group PGID: a process of the group PGID has not ended yet. One that has
# ended but waits to be reaped (orphans go to init) is not counted.
in_group() {
  local s stat rest
  for s in /proc/[0-9]*/stat; do
    read -r stat 2>/dev/null <"$s" || continue
    rest=${stat##*) }
    case "$rest" in Z*) continue ;; esac
    rest=${rest#* }
    rest=${rest#* }
    [ "${rest%% *}" = "$1" ] && return 0
  done
  return 1
}

pass_stop() {
  [ -n "$stopped" ] && [ -n "$passing" ] || return 0
  alive "$passing" && kill -s "$stopped" "$passing" 2>/dev/null
  case "$passing_how" in
    group) kill -s "$stopped" -- "-$passing" 2>/dev/null ;;
    tree) kill -s "$stopped" $(descendants "$passing") 2>/dev/null ;;
  esac
  return 0
}

# run_passing_stops HOW COMMAND...: runs COMMAND with this script's input, INT
# and QUIT as a command in the foreground has them, and returns its exit code.
# A stop goes to the command alone (HOW child), to the command and everything
# it started (tree), or to the process group and session of its own that it
# is started in (group), until all of them have ended.
run_passing_stops() {
  local how=$1 code n
  shift
  if [ "$how" = group ]; then
    (trap - INT QUIT && exec setsid "$@") <&0 {stops_pause}<&- &
  else
    (trap - INT QUIT && exec "$@") <&0 {stops_pause}<&- &
  fi
  passing=$! passing_how=$how
  while alive "$passing"; do
    pass_stop
    read -r -t 0.1 -u "$stops_pause" || :
  done
  # A trapped signal ends a wait early; the exit code is kept for the next.
  while :; do
    n=$stops
    wait "$passing"
    code=$?
    [ "$n" != "$stops" ] || break
  done
  # What the command started in its group goes with it.
  while [ -n "$stopped" ] && [ "$how" = group ] && in_group "$passing"; do
    pass_stop
    read -r -t 0.1 -u "$stops_pause" || :
  done
  passing=""
  return "$code"
}
