#!/usr/bin/env bash
# The throwaway servers end with the process that started them: each script is started from a
# process that is then killed, and its server must be stopped and removed soon after.
#   pgwatch_test.sh <script> <port file name>...
set -euo pipefail

script="" state="" starter=""
# A failed case still leaves nothing running.
cleanup() {
  [ -z "$starter" ] || kill -KILL "$starter" 2>/dev/null || true
  if [ -n "$state" ]; then
    [ -z "$script" ] || bash "$script" stop "$state" >/dev/null 2>&1 || true
    rm -rf "$(dirname "$state")"
  fi
}
trap cleanup EXIT
fail() { echo "pgwatch_test: $*" >&2; exit 1; }
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

for script in "$@"; do
  state=$(mktemp -d /tmp/vrno-pgwatch.XXXXXX)/state
  # The starter runs the script, then waits as a test run would until it is killed.
  bash -c 'bash "$1" start "$2" && touch "$2.started"; exec sleep 600' _ "$script" "$state" &
  starter=$!
  for _ in $(seq 1 600); do [ -f "$state.started" ] && break; sleep 0.1; done
  [ -f "$state.started" ] || fail "$script did not start"
  base=$(cat "$state/base")
  ports=$(cat "$state"/*port)
  for port in $ports; do port_open "$port" || fail "$script: no server on $port"; done

  kill -KILL "$starter"
  wait "$starter" 2>/dev/null || true
  starter=""
  for _ in $(seq 1 300); do
    [ -d "$base" ] || [ -d "$state" ] || break
    sleep 0.1
  done
  [ ! -d "$base" ] || fail "$script: the server's folder $base outlived the run that started it"
  [ ! -d "$state" ] || fail "$script: its state $state outlived the run that started it"
  for port in $ports; do ! port_open "$port" || fail "$script: a server still listens on $port"; done
  rm -rf "$(dirname "$state")"
  state=""
  echo "$script: ended with its starter"
done
