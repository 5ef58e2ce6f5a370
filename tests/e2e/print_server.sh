#!/bin/sh
# A print server of the tests' own: a cupsd with its configuration, spool, logs and
# Unix socket in FOLDER, never the machine's, and a capture backend that writes each
# job it gets into FOLDER/jobs/QUEUE/ as the file job-N (its title in job-N.title).
# Two queues: "raw" passes the bytes unchanged; "pdf" uses the generic PDF driver.
# Only the user who starts it can reach it (its socket lies in a folder of mode 0700),
# and the backend writes nowhere but into those two queue folders.
#
#   print_server.sh start FOLDER   prints the value for CUPS_SERVER when it is ready
#   print_server.sh stop FOLDER    ends that cupsd and waits until it is gone
#
# cupsd's helper programs come from the system (/usr/lib/cups, /usr/share/cups); only
# the backend folder is the server's own.
set -eu
PATH=$PATH:/usr/sbin:/sbin

usage() {
    echo "usage: print_server.sh start|stop FOLDER" >&2
    exit 2
}
[ $# -eq 2 ] || usage
command=$1
folder=$(cd "$2" && pwd)
system_bin=${CUPS_SYSTEM_SERVERBIN:-/usr/lib/cups}
socket=$folder/private/cups.sock

# Waits up to 30 seconds for a test to hold.
wait_until() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -lt 300 ] || return 1
        sleep 0.1
    done
}

# lpstat -r ends with status 0 either way: its words tell.
server_answers() {
    CUPS_SERVER=$socket LC_ALL=C lpstat -r 2>/dev/null | grep -qx "scheduler is running"
}

# Gone, or ended and not yet reaped by whoever inherited it.
server_gone() {
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$(cat "$folder/cupsd.pid")/stat" 2>/dev/null) || true
    [ -z "$state" ] || [ "$state" = Z ]
}

write_configuration() {
    mkdir -p "$folder/private" "$folder/root" "$folder/bin/backend" "$folder/spool/tmp" "$folder/cache" \
        "$folder/state" "$folder/log" "$folder/jobs/raw" "$folder/jobs/pdf"
    for part in filter daemon cgi-bin driver monitor notifier; do
        ln -sfn "$system_bin/$part" "$folder/bin/$part"
    done
    chmod 0700 "$folder/private"
    {
        printf '#!/bin/sh\njobs=%s\n' "'$folder/jobs'"
        cat <<'BACKEND'
# capture:QUEUE - writes the job into $jobs/QUEUE as job-N, its title as job-N.title.
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Job capture"'; exit 0; }
queue=${DEVICE_URI#capture:}
case $queue in raw | pdf) ;; *) exit 1 ;; esac
folder=$jobs/$queue
if [ $# -ge 6 ]; then cat "$6"; else cat; fi >"$folder/.job-$1" || exit 1
printf '%s' "$3" >"$folder/job-$1.title"
mv "$folder/.job-$1" "$folder/job-$1"
BACKEND
    } >"$folder/bin/backend/capture"
    # Run by cupsd as its own user (root in CI), so that it may write to the folder.
    chmod 0700 "$folder/bin/backend/capture"
    cat >"$folder/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
MaxLogSize 0
Browsing No
WebInterface No
DefaultShared No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$folder/cups-files.conf" <<CONF
ServerRoot $folder/root
ServerBin $folder/bin
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
FileDevice No
CONF
}

start() {
    write_configuration
    # Filters run as an unprivileged user when cupsd runs as root: they must reach
    # the spool below this folder.
    chmod 0755 "$folder"
    # A server that is never stopped (the test that started it crashed) ends by itself.
    timeout 900 cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" \
        </dev/null >>"$folder/log/cupsd.out" 2>&1 &
    echo $! >"$folder/cupsd.pid"
    # Whatever fails from here on stops the server again.
    trap stop EXIT
    if ! wait_until server_answers; then
        cat "$folder/log/cupsd.out" "$folder/log/error_log" >&2 2>/dev/null || true
        echo "print_server.sh: cupsd did not start" >&2
        exit 1
    fi
    export CUPS_SERVER=$socket
    lpadmin -p raw -E -v capture:raw
    # The generic PDF driver of cups-filters, as the server's driver list names it.
    pdf_driver=$(lpinfo -m 2>/dev/null | awk '/Generic-PDF_Printer-PDF/ { print $1; exit }')
    if [ -z "$pdf_driver" ]; then
        echo "print_server.sh: no generic PDF driver (cups-filters)" >&2
        exit 1
    fi
    lpadmin -p pdf -E -v capture:pdf -m "$pdf_driver" 2>>"$folder/log/lpadmin"
    trap - EXIT
    echo "$socket"
}

stop() {
    [ -f "$folder/cupsd.pid" ] || return 0
    kill "$(cat "$folder/cupsd.pid")" 2>/dev/null || true
    wait_until server_gone
    rm -f "$folder/cupsd.pid"
}

case $command in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
