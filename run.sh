#!/usr/bin/env bash
# Installs what is missing, builds, prepares a workstation and a sample data folder, and
# starts the main program on them. A second run reuses what the first prepared.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
qv_install_missing xvfb xauth

build=${QV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
bin="$PWD/$build/bin"

export QUORVANT_HOME=${QUORVANT_HOME:-$HOME/.local/share/quorvant}
station="$bin/qvstation"
"$station" init
host='\Software\Tamsel\Quorvant\Host'
hdata="$host\\H_Data"
alias='\Software\Titan\Btrieve\Aliases\QVWIN'
data_win='C:\QVDATA'
data_host="$QUORVANT_HOME/drive_c/QVDATA"
# The sample data folder: the templates with a few clients, cases, employees, fees and
# bills. A folder that already has a client file is left as it is.
"$bin/mkdata" "$data_win"

# Registry values a new installation gets; values already there are kept.
reg_default() {
  "$station" reg-get "$1" "$2" >/dev/null 2>&1 || "$station" reg-set "$1" "$2" "$3"
}
reg_default "$host" LocalDrive C
reg_default "$host" Neton 0
reg_default "$hdata" H_0 "$data_win"
reg_default "$hdata" D_0 "Sample data"
reg_default "$hdata" Count 1
reg_default "$alias" PhysicalName "$data_win"
reg_default "$alias" Description "Sample data"
# The workstation's WSID, kept in the Windows folder's Qvtamsel.ini; a WSID already given
# is kept. Started without arguments (as the main program starts it), Plenpro asks for
# another.
if ! wsid=$("$bin/Plenpro" --show 2>/dev/null); then
  wsid=${QV_WSID:-01}
  "$bin/Plenpro" --wsid "$wsid"
fi

# A first user of the security file, with a random password shown this once. A folder
# whose security file already has users keeps them.
if [ -z "$("$bin/Guardane" --data "$data_win" --list 2>/dev/null)" ]; then
  initials=QV
  password=""
  while [ ${#password} -lt 8 ]; do
    password+=$(head -c 256 /dev/urandom | LC_ALL=C tr -dc 'A-Z0-9')
  done
  password=${password:0:8}
  printf '%s\n' "$password" | "$bin/Guardane" --data "$data_win" --add "$initials" --name "First user" \
    --password-stdin --all-rights >/dev/null
  echo "First user:   initials $initials, password $password  (shown only now; change it with"
  echo "              $bin/Guardane --change $initials --password-stdin)"
fi

echo "Workstation:  $QUORVANT_HOME (registry, drives, Windows folder), WSID $wsid"
echo "Data folder:  $data_win  ->  $data_host"
echo "Program folder: $bin"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$bin/qvlmain" "$@"
fi
exec "$bin/qvlmain" "$@"
