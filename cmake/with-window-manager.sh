#!/usr/bin/env bash
# with-window-manager.sh COMMAND...: runs COMMAND on the current display under openbox, once
# openbox manages the screen, and exits with COMMAND's status.
set -u
if [ -n "${TESSALY_WM_STATUS:-}" ]; then
  # Started by openbox: the window manager is in place.
  "$@"
  echo $? >"$TESSALY_WM_STATUS"
  openbox --exit
  exit 0
fi
TESSALY_WM_STATUS=$(mktemp)
export TESSALY_WM_STATUS
trap 'rm -f "$TESSALY_WM_STATUS"' EXIT
openbox --startup "$(printf '%q ' "$0" "$@")"
status=$(cat "$TESSALY_WM_STATUS")
exit "${status:-1}"
