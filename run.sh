#!/usr/bin/env bash
# Installs what is missing, builds, prepares a workstation and a sample data folder, and
# starts the main program on them. A second run reuses what the first prepared. Without a
# display of its own ($DISPLAY, $WAYLAND_DISPLAY) the machine shows the program in a
# browser instead: tools/webdisplay.sh prints the address and a password to open it with.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
headless=""
[ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && headless=yes
if [ -n "$headless" ]; then
  qv_install_missing xvfb xauth openbox x11vnc novnc websockify
else
  qv_install_missing
fi

build=${QV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
bin="$PWD/$build/bin"

export QUORVANT_HOME=${QUORVANT_HOME:-$HOME/.local/share/quorvant}
station="$bin/qvstation"
# The sample data folder: the templates with a few clients, cases, employees, fees and
# bills. A folder that already has a client file is left as it is.
"$bin/mkdata" 'C:\QVDATA'
# What a set-up workstation has (registry values, WSID, data-path record, screen
# configuration, report settings file), so that a start shows only what a real new
# installation shows. What the workstation already has is kept.
"$station" prepare "${QV_WSID:-01}" 'C:\QVDATA' "Sample data"
wsid=$("$bin/Plenpro" --show)
data_win=$("$station" reg-get '\Software\Tamsel\Quorvant\Host\H_Data' H_0)

# A first user of the security file, with a random password shown this once. A folder
# whose security file already has users keeps them.
if [ -z "$("$bin/Guardane" --data "$data_win" --list 2>/dev/null)" ]; then
  initials=QV
  password=$(qv_random_password 8)
  printf '%s\n' "$password" | "$bin/Guardane" --data "$data_win" --add "$initials" --name "First user" \
    --password-stdin --all-rights >/dev/null
  echo "First user:   initials $initials, password $password  (shown only now; change it with"
  echo "              printf '%s\\n' $initials PASSWORD NEWPASSWORD | $bin/Guardane --change $initials --password-stdin)"
fi

echo "Workstation:  $QUORVANT_HOME (registry, drives, Windows folder), WSID $wsid"
# Drive letters are links under drives/ (see the README).
drive=${data_win:0:1}
data_host=$(realpath -m "$QUORVANT_HOME/drives/${drive,,}")$(printf '%s' "${data_win:2}" | tr '\\' /)
echo "Data folder:  $data_win  ->  $data_host"
echo "Program folder: $bin"

if [ -n "$headless" ]; then
  exec tools/webdisplay.sh "$bin/qvlmain" "$@"
fi
exec "$bin/qvlmain" "$@"
