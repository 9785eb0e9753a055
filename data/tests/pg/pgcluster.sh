#!/usr/bin/env bash
# Throwaway PostgreSQL clusters on 127.0.0.1 for the server tests, each on a free port with
# the database the system's sessions connect to.
#   pgcluster.sh start <state dir>            two clusters, "main" and "stoppable"
#   pgcluster.sh stop <state dir>             stops both and removes them
#   pgcluster.sh start-one|stop-one <state dir> <name>   (start-one keeps a stopped cluster's port)
# <state dir>/<name>.port holds each cluster's port; the clusters live under /tmp so that the
# server's own user can reach them. The clusters end with the process that ran "start" (the
# test run): a watch of its own stops and removes them once that process is gone, also when it
# was killed.
set -euo pipefail

cmd=${1:?command}
state=${2:?state dir}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "pgcluster: no PostgreSQL server installed" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

. "$(dirname "$0")/pgwatch.sh"

start_one() {
  local name=$1 base data port tries=0
  base=$(cat "$state/base")
  data=$base/$name
  if [ -f "$state/$name.port" ] && as_pg "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    return 0
  fi
  # A cluster started again keeps its port, so that its clients can connect again.
  local last=""
  [ -f "$state/$name.port" ] && last=$(cat "$state/$name.port")
  while :; do
    if [ -n "$last" ] && [ "$tries" -eq 0 ]; then port=$last; else port=$(( 20000 + RANDOM % 40000 )); fi
    tries=$((tries + 1))
    port_free "$port" || continue
    if as_pg "$bindir/pg_ctl" -D "$data" -l "$base/$name.log" -w -s -t 30 \
         -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$base/sock -c fsync=off -c max_connections=40" \
         start; then
      break
    fi
    [ "$tries" -lt 10 ] || { cat "$base/$name.log" >&2; exit 1; }
  done
  echo "$port" > "$state/$name.port"
}

stop_one() {
  local name=$1 mode=${2:-fast} base
  [ -f "$state/base" ] || return 0
  base=$(cat "$state/base")
  [ -d "$base/$name" ] || return 0
  as_pg "$bindir/pg_ctl" -D "$base/$name" -w -s -m "$mode" stop >/dev/null 2>&1 || true
}

remove_all() {
  # The clusters are thrown away: no shutdown checkpoint to wait for on a loaded machine.
  stop_one main immediate; stop_one stoppable immediate
  if [ -f "$state/base" ]; then rm -rf "$(cat "$state/base")"; fi
  rm -rf "$state"
}

case "$cmd" in
  start)
    end_watch "$state"
    stop_one main; stop_one stoppable
    mkdir -p "$state"
    rm -f "$state"/*.port
    if [ -f "$state/base" ]; then rm -rf "$(cat "$state/base")"; fi
    base=$(mktemp -d /tmp/vrno-pg.XXXXXX)
    chmod 755 "$base"
    echo "$base" > "$state/base"
    start_watch "$0" "$state" "$PPID"
    mkdir -p "$base/sock"
    if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$base"; fi
    as_pg "$bindir/initdb" -D "$base/main" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
    as_pg cp -a "$base/main" "$base/stoppable"
    for name in main stoppable; do
      start_one "$name"
      as_pg "$bindir/psql" -q -h 127.0.0.1 -p "$(cat "$state/$name.port")" -U postgres -d postgres \
        -c 'CREATE DATABASE "AFQIZVAG"' >/dev/null
    done
    ;;
  stop)
    end_watch "$state"
    remove_all
    ;;
  watch) watch_starter "$state" "${3:?pid}" remove_all ;;
  start-one) start_one "${3:?name}" ;;
  stop-one) stop_one "${3:?name}" ;;
  *) echo "pgcluster: unknown command $cmd" >&2; exit 2 ;;
esac
