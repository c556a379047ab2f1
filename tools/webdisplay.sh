#!/usr/bin/env bash
# Runs a program on a virtual display that a browser on this machine shows, for a machine
# without a display of its own:
#
#   tools/webdisplay.sh PROGRAM [ARGUMENT...]
#
# The display is Xvfb's (through xvfb-run, which gives it an X authority cookie of its
# own). x11vnc serves it over VNC with a password made at random for this start, and
# websockify serves noVNC and the VNC connection to the browser. Both listen on the
# loopback address only, on ports that were free. The address and the password are
# printed before the program starts, so the program's first box can be answered from the
# browser, and the program's own output goes to a log file that is named there too.
# When the program ends, everything this script started ends with it; Ctrl+C ends all.
#
# Needs Debian's xvfb, xauth, openbox, x11vnc, novnc and websockify (run.sh installs them).
# openbox is the display's window manager: without one, windows have no title bar and
# cannot be moved, resized or closed from the browser.
# QV_LOG_DIR is where the logs go (default $QUORVANT_HOME/logs); QV_NOVNC_DIR is noVNC's
# web folder (default /usr/share/novnc); QV_SCREEN is the display's size (1280x1024x24).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/deps.sh"

if [ "${1:-}" != --on-display ]; then
    [ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGUMENT...]" >&2; exit 64; }
    # xvfb-run ends its Xvfb when the command ends, but not when it is killed itself; so
    # a signal goes to the command below, whose ending takes the display with it.
    # "-terminate" ends Xvfb even then, once its last client has gone.
    run=$(mktemp -d)
    export QV_WEBDISPLAY_RUN=$run
    xvfb-run -a -s "-screen 0 ${QV_SCREEN:-1280x1024x24} -terminate" "$here/webdisplay.sh" --on-display "$@" &
    display=$!
    trap 'kill -TERM "$(cat "$run/pid" 2>/dev/null)" 2>/dev/null || true' INT TERM HUP
    while :; do
        status=0
        wait "$display" || status=$?
        kill -0 "$display" 2>/dev/null || break
    done
    # The program's own exit status, when it ran: xvfb-run's may be its clean-up's.
    [ -f "$run/status" ] && status=$(cat "$run/status")
    rm -rf "$run"
    exit "$status"
fi
shift
# The password and the ports are for this start only, in a folder only this user reads.
secret=$QV_WEBDISPLAY_RUN
unset QV_WEBDISPLAY_RUN
echo $$ >"$secret/pid"

home=${QUORVANT_HOME:-$HOME/.local/share/quorvant}
logs=${QV_LOG_DIR:-$home/logs}
web=${QV_NOVNC_DIR:-/usr/share/novnc}
program_log="$logs/$(basename "$1").log"
mkdir -p "$logs"
if [ ! -f "$web/vnc.html" ]; then
    echo "webdisplay: noVNC is not in $web (Debian's novnc package puts it there)" >&2
    exit 1
fi

started=()
# Ends one process this script started: SIGTERM, a bounded wait, then SIGKILL, so that a
# server stuck in its own shut-down (x11vnc has been seen to deadlock on SIGTERM) can
# never hold the terminal.
stop_one() {
    local pid=$1 tenths
    kill "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    for ((tenths = 0; tenths < ${QV_STOP_TENTHS:-50}; tenths++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
stop_started() {
    local i
    # The program first, then the servers it was shown through.
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop_one "${started[i]}"; done
    rm -f "$secret/passwd"
}
trap stop_started EXIT
trap 'exit 129' HUP
trap 'exit 143' TERM

# The port a server started as process PID listens on, once COMMAND prints it; a server
# that ends first is said, with its log, and ends the start.
#   port_of NAME PID COMMAND...
port_of() {
    local name=$1 pid=$2 port=""
    shift 2
    while [ -z "$port" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "webdisplay: $name did not start; see $logs/$name.log" >&2
            return 1
        fi
        port=$("$@" 2>/dev/null || true)
        [ -n "$port" ] || sleep 0.1
    done
    printf '%s\n' "$port"
}

# The window manager first, so that the program's first window already gets its frame.
if ! command -v openbox >/dev/null; then
    echo "webdisplay: openbox is not installed (Debian's openbox package)" >&2
    exit 1
fi
openbox --sm-disable >"$logs/openbox.log" 2>&1 &
started+=($!)

password=$(qv_random_password 8)
# x11vnc reads the password from the file and removes it ("rm:"), so the password is
# never on a command line that other users of the machine could see.
( umask 077; printf '%s\n' "$password" > "$secret/passwd" )

# x11vnc looks for a free port itself and names the one it listens on ("PORT=5901").
x11vnc -display "$DISPLAY" -localhost -listen 127.0.0.1 -noipv6 -autoport 5900 -forever -shared \
    -passwdfile "rm:$secret/passwd" >"$secret/x11vnc.out" 2>"$logs/x11vnc.log" &
started+=($!)
vnc_port=$(port_of x11vnc "${started[1]}" sed -n 's/^PORT=\([0-9][0-9]*\)$/\1/p' "$secret/x11vnc.out")

# The browser's port is bound here, on the loopback address, before websockify takes the
# listening socket over as its standard input: no other program can take the port in
# between, and a browser that connects at once waits in the socket's queue.
perl -MIO::Socket::INET -e '
    my $port_file = shift;
    my $s = IO::Socket::INET->new(Listen => 16, LocalAddr => "127.0.0.1", LocalPort => 0, Proto => "tcp")
        or die "webdisplay: no free port on 127.0.0.1: $!\n";
    open(my $out, ">", $port_file) or die "webdisplay: $port_file: $!\n";
    print $out $s->sockport, "\n";
    close $out;
    open(STDIN, "<&", $s) or die "webdisplay: $!\n";
    exec @ARGV or die "webdisplay: $ARGV[0]: $!\n";
' "$secret/web.port" websockify --inetd --web "$web" "127.0.0.1:$vnc_port" \
    >"$logs/websockify.log" 2>&1 &
started+=($!)
web_port=$(port_of websockify "${started[2]}" cat "$secret/web.port")

echo "Display:      none here, so the program runs on a virtual display. Open it in a browser"
echo "              on this machine: http://localhost:$web_port/vnc.html?autoconnect=true&resize=scale"
echo "              VNC password $password (made for this start only)"
echo "Output:       $program_log (the program), $logs/x11vnc.log, $logs/websockify.log"
echo "              The display ends with the program; Ctrl+C here ends both."

"$@" >"$program_log" 2>&1 </dev/null &
started+=($!)
status=0
wait "${started[3]}" || status=$?
echo "$status" >"$secret/status"
exit "$status"
