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
# is kept. Started without arguments, Plenpro asks for another.
"$bin/Plenpro" --show >/dev/null 2>&1 || "$bin/Plenpro" --wsid 01

echo "Workstation:  $QUORVANT_HOME (registry, drives, Windows folder)"
echo "Data folder:  $data_win  ->  $data_host"
echo "Program folder: $bin"

if [ -x "$bin/qvlmain" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$bin/qvlmain" "$@"
  fi
  exec "$bin/qvlmain" "$@"
fi
echo "The main program is not built yet: the workstation and the data folder above are ready for it."
