#!/usr/bin/env bash
# The private print server (cups.sh) for ctest, which runs each step as its
# own process: the server's environment is kept in a file between them.
#   server.sh start STATE        start the server; write its environment to STATE
#   server.sh stop STATE         stop the server STATE names; its logs are kept
#                                in the folder that holds STATE
#   server.sh run STATE CMD...   run CMD with that server's environment
# tests/CMakeLists.txt makes start and stop the setup and cleanup of the test
# fixture "cups", which every printing test requires.
set -uo pipefail
# shellcheck source=tests/cups/cups.sh
source "$(dirname "$0")/cups.sh"

usage() {
  echo "usage: server.sh start|stop STATE, or server.sh run STATE CMD..." >&2
  exit 2
}
[ $# -ge 2 ] || usage
command=$1
state=$2
shift 2

case $command in
  start)
    mkdir -p "$(dirname "$state")" || exit 1
    if [ -f "$state" ]; then
      # Left by a run that was cut short before its cleanup.
      # shellcheck source=/dev/null
      source "$state"
      cups_stop
      rm -f "$state"
    fi
    cups_start || exit 1
    cups_env >"$state.new" && mv -f "$state.new" "$state"
    ;;
  stop)
    if [ ! -f "$state" ]; then
      echo "no private print server to stop ($state does not exist)"
      exit 0
    fi
    # shellcheck source=/dev/null
    source "$state"
    if [ "$(cat "/proc/${_TESSERIN_CUPSD_PID:-0}/comm" 2>/dev/null)" != cupsd ]; then
      echo "warning: the private print server (pid ${_TESSERIN_CUPSD_PID:-?}) had already stopped" >&2
    fi
    logs=$(dirname "$state")/logs
    cups_stop "$logs"
    rm -f "$state"
    echo "private print server stopped; its logs are in $logs"
    ;;
  run)
    [ $# -ge 1 ] || usage
    if [ ! -f "$state" ]; then
      echo "no private print server: $state does not exist. The test cups_server_start starts the server" \
           "(ctest runs it before every printing test), and it needs root." >&2
      exit 1
    fi
    # shellcheck source=/dev/null
    source "$state"
    exec "$@"
    ;;
  *)
    usage
    ;;
esac
