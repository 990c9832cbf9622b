#!/usr/bin/env bash
# Runs widget tests as a screen reader's session sees them: on an X server, with the session's
# accessibility bus up and told that an assistive technology listens, so that Qt turns its
# accessibility on and sends its events. Called inside dbus-run-session and xvfb-run:
#   accessible_session.sh PROGRAM ARGUMENTS...
set -euo pipefail
# The bus starts on this first call, and Qt asks it whether anyone listens.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
  >/dev/null
export VOREL_ACCESSIBILITY_BUS=1
exec "$@"
