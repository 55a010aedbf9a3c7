# shellcheck shell=bash disable=SC2119,SC2120 # (cups_stop takes an optional folder)
# A private CUPS server with two cups-pdf queues, the first its default printer,
# for the printing tests. Source this file, then:
#   cups_start       start cupsd in a fresh folder under /tmp; exports
#                    CUPS_SERVER (its socket) and TESSERIN_CUPS_PDF_DIR
#                    (where every printed job arrives as a PDF whose name ends
#                    in -job_<id>.pdf), TESSERIN_CUPS_CHART_QUEUE and
#                    TESSERIN_CUPS_CHART_PDF_DIR (a second queue and its folder,
#                    for tests that must not share a folder)
#   cups_env         print those exports, and what cups_stop needs, as shell
#                    lines, so that another shell can source them
#   cups_stop [DIR]  stop that cupsd, copy its logs into DIR when given,
#                    remove its folder and the queues' cups-pdf settings
# tests/cups/server.sh wraps these for ctest, which starts and stops the
# server around the printing tests.
# Needs root (cupsd and the cups-pdf backend run as root) and the packages
# cups, printer-driver-cups-pdf and cups-client.

# The server's folders live under /tmp, not beside the build: CUPS runs its
# filters as the user lp, which cannot enter a private home folder (a clone
# under /root, say), and the filters must read the spooled jobs.
_TESSERIN_CUPS_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

cups_start() {
  if [ -n "${_TESSERIN_CUPSD_PID:-}" ]; then
    echo "cups_start: a server is already running (pid $_TESSERIN_CUPSD_PID)" >&2
    return 1
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "cups_start: the private print server needs root (cupsd and the cups-pdf backend run as root); the printing tests cannot run" >&2
    return 1
  fi
  # cupsd and lpadmin live in /usr/sbin, which a user's PATH may lack.
  local PATH=$PATH:/usr/sbin:/sbin
  local tool
  for tool in cupsd lpadmin lpstat; do
    if ! command -v "$tool" >/dev/null; then
      echo "cups_start: $tool is missing (packages cups and cups-client; scripts/install-deps.sh installs them)" >&2
      return 1
    fi
  done
  if [ ! -f "$_TESSERIN_CUPS_PPD" ] || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
    echo "cups_start: cups-pdf is missing (package printer-driver-cups-pdf; scripts/install-deps.sh installs it)" >&2
    return 1
  fi

  local dir
  dir=$(mktemp -d /tmp/tesserin-cups.XXXXXXXX) || return 1
  chmod 0755 "$dir"

  # cups-pdf finds its settings only by queue name under /etc/cups, so the
  # queue name is made from the folder: two servers never share them.
  local queue
  queue=tesserin_$(printf '%s' "$dir" | md5sum | cut -c1-8)

  mkdir -p "$dir/root/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" \
           "$dir/pdf" "$dir/cups-pdf-spool"
  chmod 0755 "$dir/pdf"
  chmod 0710 "$dir/spool"
  chmod 1770 "$dir/spool/tmp"
  chgrp lp "$dir/spool" "$dir/spool/tmp" 2>/dev/null || true

  local sock=$dir/cups.sock
  cat >"$dir/root/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType Basic
JobRetryLimit 0
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/root/cups-files.conf" <<CONF
ServerRoot $dir/root
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/spool/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root lpadmin
FileDevice No
CONF
  touch "$dir/root/printers.conf" "$dir/root/classes.conf"

  # A second queue with its own folder for the chart tests, so that test
  # programs running side by side never see each other's PDFs.
  local q out
  for q in "$queue" "${queue}_chart"; do
    out=$dir/pdf
    [ "$q" = "$queue" ] || out=$dir/pdf-chart
    mkdir -p "$out" "$dir/cups-pdf-spool/$q"
    chmod 0755 "$out"
    cat >"/etc/cups/cups-pdf-$q.conf" <<CONF
Out $out
AnonDirName $out
Spool $dir/cups-pdf-spool/$q
UserUMask 0022
AnonUMask 0022
Grp root
Label 1
CONF
  done

  # Its output goes to a file, so that a caller waiting for this shell's
  # output (ctest) does not wait for the server too.
  cupsd -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" \
    </dev/null >"$dir/log/cupsd.out" 2>&1 &
  _TESSERIN_CUPSD_PID=$!
  _TESSERIN_CUPS_QUEUE=$queue
  _TESSERIN_CUPS_DIR=$dir
  export CUPS_SERVER=$sock

  local _
  for _ in $(seq 1 100); do
    [ -S "$sock" ] && lpstat -r >/dev/null 2>&1 && break
    if ! kill -0 "$_TESSERIN_CUPSD_PID" 2>/dev/null; then
      echo "cups_start: cupsd did not start:" >&2
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
      unset _TESSERIN_CUPSD_PID
      cups_stop
      return 1
    fi
    sleep 0.1
  done

  if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$_TESSERIN_CUPS_PPD" \
     || ! lpadmin -p "${queue}_chart" -E -v "cups-pdf:/${queue}_chart" -P "$_TESSERIN_CUPS_PPD" \
     || ! lpadmin -d "$queue"; then
    echo "cups_start: could not add the cups-pdf queues:" >&2
    cat "$dir/log/error_log" >&2 2>/dev/null
    cups_stop
    return 1
  fi
  export TESSERIN_CUPS_PDF_DIR=$dir/pdf
  # The chart tests make this queue their default (LPDEST) and read its PDFs.
  export TESSERIN_CUPS_CHART_QUEUE=${queue}_chart
  export TESSERIN_CUPS_CHART_PDF_DIR=$dir/pdf-chart
  echo "cups: cupsd pid $_TESSERIN_CUPSD_PID on $sock, queue $queue, PDFs in $TESSERIN_CUPS_PDF_DIR"
}

cups_env() {
  local v
  for v in _TESSERIN_CUPSD_PID _TESSERIN_CUPS_QUEUE _TESSERIN_CUPS_DIR; do
    printf '%s=%q\n' "$v" "${!v:-}"
  done
  for v in CUPS_SERVER TESSERIN_CUPS_PDF_DIR TESSERIN_CUPS_CHART_QUEUE TESSERIN_CUPS_CHART_PDF_DIR; do
    printf 'export %s=%q\n' "$v" "${!v:-}"
  done
}

cups_stop() {
  local logs=${1:-}
  local pid=${_TESSERIN_CUPSD_PID:-}
  # The pid may come from a file left by an earlier run; by now it may be
  # another program's.
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = cupsd ]; then
    kill "$pid" 2>/dev/null || true
    local _
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  if [ -n "${_TESSERIN_CUPS_QUEUE:-}" ]; then
    rm -f "/etc/cups/cups-pdf-$_TESSERIN_CUPS_QUEUE.conf" "/etc/cups/cups-pdf-${_TESSERIN_CUPS_QUEUE}_chart.conf"
  fi
  local dir=${_TESSERIN_CUPS_DIR:-}
  case $dir in
    /tmp/tesserin-cups.*)
      if [ -n "$logs" ] && [ -d "$dir/log" ]; then
        mkdir -p "$logs" && cp -f "$dir/log/"* "$logs/" 2>/dev/null
      fi
      rm -rf "$dir"
      ;;
  esac
  unset _TESSERIN_CUPSD_PID _TESSERIN_CUPS_QUEUE _TESSERIN_CUPS_DIR CUPS_SERVER TESSERIN_CUPS_PDF_DIR \
        TESSERIN_CUPS_CHART_QUEUE TESSERIN_CUPS_CHART_PDF_DIR
  return 0
}
