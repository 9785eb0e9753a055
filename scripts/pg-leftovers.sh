#!/usr/bin/env bash
# After a test run: fails when a throwaway PostgreSQL server of the run's build is still there
# (its state folder outlived the run), naming it, and stops and removes it.
#   pg-leftovers.sh <build dir>
set -uo pipefail
build=${1:?build dir}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
left=0
while IFS= read -r -d '' record; do
  base=$(cat "$record" 2>/dev/null) || continue
  case "$base" in /tmp/vrno-pg*) ;; *) continue ;; esac
  [ -d "$base" ] || continue
  left=1
  echo "pg-leftovers: a test server outlived the run: $base (state $(dirname "$record"))" >&2
  for data in "$base"/*/; do
    [ -f "$data/PG_VERSION" ] && as_pg "$bindir/pg_ctl" -D "$data" -w -s -m immediate stop >/dev/null 2>&1
  done
  rm -rf "$base" "$(dirname "$record")"
done < <(find "$build" -type f -name base -print0 2>/dev/null)
exit "$left"
