#!/bin/sh
# Runs a command on the X display it is given (xvfb-run's) once openbox manages the
# windows there, as on a user's desktop. Without openbox it fails rather than letting the
# command run undecorated.
#   xvfb-run -a cmake/with-window-manager.sh ./singlechannel_tests --gtest_filter=...
set -u
if ! command -v openbox >/dev/null 2>&1; then
  echo "openbox is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# openbox's own defaults, never a user's configuration, or the file OPENBOX_RC names. It
# announces itself on the display before it manages new windows: the command starts only
# when openbox says it has started.
dir=$(mktemp -d)
if [ -n "${OPENBOX_RC:-}" ]; then
  mkdir -p "$dir/openbox" && cp "$OPENBOX_RC" "$dir/openbox/rc.xml" || exit 1
fi
XDG_CONFIG_HOME=$dir openbox --sm-disable --startup "touch $dir/started" &
wm=$!
tries=0
while [ ! -e "$dir/started" ]; do
  if ! kill -0 "$wm" 2>/dev/null || [ "$tries" -ge 200 ]; then
    echo "openbox did not start" >&2
    kill "$wm" 2>/dev/null
    rm -rf "$dir"
    exit 1
  fi
  sleep 0.05
  tries=$((tries + 1))
done
# A test can hold the window manager still (SIGSTOP) to make requests faster than it
# answers, as on a loaded machine.
WINDOW_MANAGER_PID=$wm "$@"
status=$?
# A command that ended while holding it still would leave it deaf to the kill.
kill -CONT "$wm" 2>/dev/null
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$dir"
exit "$status"
