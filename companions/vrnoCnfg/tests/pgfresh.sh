#!/usr/bin/env bash
# A fresh PostgreSQL server on 127.0.0.1 for the configuration program's tests, as a new
# user finds one: only the superuser "postgres", whose password the server asks for, and no
# database of the system.
#   pgfresh.sh start <state dir>   <state dir>/port and <state dir>/password
#   pgfresh.sh stop <state dir>
# The server ends with the process that ran "start" (the test run), also when that process was
# killed: a watch of its own stops and removes it once the process is gone.
set -euo pipefail

cmd=${1:?command}
state=${2:?state dir}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "pgfresh: no PostgreSQL server installed" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

. "$(dirname "$0")/../../../data/tests/pg/pgwatch.sh"

stop() {
  [ -f "$state/base" ] || return 0
  local base
  base=$(cat "$state/base")
  as_pg "$bindir/pg_ctl" -D "$base/data" -w -s -m fast stop >/dev/null 2>&1 || true
  rm -rf "$base"
  rm -rf "$state"
}

case "$cmd" in
  start)
    end_watch "$state"
    stop
    mkdir -p "$state"
    base=$(mktemp -d /tmp/vrno-pgfresh.XXXXXX)
    chmod 755 "$base"
    echo "$base" > "$state/base"
    start_watch "$0" "$state" "$PPID"
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    printf '%s\n' "$password" > "$base/pw"
    if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$base"; fi
    as_pg "$bindir/initdb" -D "$base/data" -U postgres --auth-host=scram-sha-256 --auth-local=trust \
      --pwfile="$base/pw" -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
    rm -f "$base/pw"
    for tries in 1 2 3 4 5 6 7 8 9 10; do
      port=$(( 20000 + RANDOM % 40000 ))
      port_free "$port" || continue
      if as_pg "$bindir/pg_ctl" -D "$base/data" -l "$base/log" -w -s -t 30 \
           -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$base -c fsync=off" start; then
        echo "$port" > "$state/port"
        (umask 077; printf '%s' "$password" > "$state/password")
        exit 0
      fi
    done
    cat "$base/log" >&2
    exit 1
    ;;
  stop) end_watch "$state"; stop ;;
  watch) watch_starter "$state" "${3:?pid}" stop ;;
  *) echo "pgfresh: unknown command $cmd" >&2; exit 2 ;;
esac
