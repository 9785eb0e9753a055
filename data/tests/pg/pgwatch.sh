# Sourced by the throwaway-server scripts: a watch that ends a server with the process that
# started it. The watch runs in a session of its own, so that a signal to the test run's
# process group (Ctrl-C, a CI timeout) leaves it to clean up after the run.

# The start time of a process in clock ticks since boot, empty when it is gone: with the pid
# it names one process even once the pid is used again.
proc_start() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "${20}"
}

# start_watch <script> <state dir> <pid>: runs "<script> watch <state dir> <pid>" detached.
start_watch() {
  local script=$1 st=$2 pid=$3
  proc_start "$pid" > "$st/starter"
  setsid bash "$script" watch "$st" "$pid" </dev/null >/dev/null 2>&1 &
  echo "$!" > "$st/watch.pid"
}

# watch_starter <state dir> <pid> <cleanup>: waits for the process to end, then runs the
# cleanup unless the server was stopped in the ordinary way or another watch took over.
watch_starter() {
  local st=$1 pid=$2 cleanup=$3 start
  start=$(cat "$st/starter" 2>/dev/null) || return 0
  [ -n "$start" ] || return 0
  echo "$$" > "$st/watch.pid"
  while [ -f "$st/base" ] && [ "$(proc_start "$pid")" = "$start" ]; do sleep 1; done
  [ -f "$st/base" ] || return 0
  [ "$(cat "$st/watch.pid" 2>/dev/null)" = "$$" ] || return 0
  "$cleanup"
}

# end_watch <state dir>: ends the state's watch, when there is one.
end_watch() {
  local st=$1 pid
  pid=$(cat "$st/watch.pid" 2>/dev/null) || return 0
  rm -f "$st/watch.pid"
  if tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF -- " watch $st "; then
    kill "$pid" 2>/dev/null || true
  fi
}
