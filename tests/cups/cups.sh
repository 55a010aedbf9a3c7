# A private CUPS server with one cups-pdf queue as its default printer, for
# the printing tests. Source this file, then:
#   cups_start DIR   start cupsd with everything under DIR; exports
#                    CUPS_SERVER (its socket) and TESSERIN_CUPS_PDF_DIR
#                    (where every printed job arrives as a PDF whose name ends
#                    in -job_<id>.pdf), TESSERIN_CUPS_CHART_QUEUE and
#                    TESSERIN_CUPS_CHART_PDF_DIR (a second queue and its folder,
#                    for tests that must not share a folder)
#   cups_stop        stop that cupsd and remove the queue's cups-pdf settings
# Needs root (cupsd and the cups-pdf backend run as root) and the packages
# cups, printer-driver-cups-pdf and cups-ipp-utils.

cups_start() {
  local dir=${1:?usage: cups_start DIR}
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -n "${_TESSERIN_CUPSD_PID:-}" ]; then
    echo "cups_start: a server is already running (pid $_TESSERIN_CUPSD_PID)" >&2
    return 1
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "cups_start: needs root; printing tests will be skipped" >&2
    return 1
  fi

  # cups-pdf finds its settings only by queue name under /etc/cups, so the
  # queue name is made from DIR: two servers in two folders never share them.
  local queue
  queue=tesserin_$(printf '%s' "$dir" | md5sum | cut -c1-8)

  rm -rf "$dir/root" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" \
         "$dir/pdf" "$dir/pdf-chart" "$dir/cups-pdf-spool"
  mkdir -p "$dir/root/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" \
           "$dir/pdf" "$dir/cups-pdf-spool"
  chmod 0755 "$dir" "$dir/pdf"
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

  cupsd -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" \
    >"$dir/log/cupsd.out" 2>&1 &
  _TESSERIN_CUPSD_PID=$!
  _TESSERIN_CUPS_QUEUE=$queue
  export CUPS_SERVER=$sock

  local i
  for i in $(seq 1 100); do
    [ -S "$sock" ] && lpstat -r >/dev/null 2>&1 && break
    if ! kill -0 "$_TESSERIN_CUPSD_PID" 2>/dev/null; then
      echo "cups_start: cupsd did not start:" >&2
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
      unset _TESSERIN_CUPSD_PID CUPS_SERVER
      return 1
    fi
    sleep 0.1
  done

  if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
     || ! lpadmin -p "${queue}_chart" -E -v "cups-pdf:/${queue}_chart" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
     || ! lpadmin -d "$queue"; then
    echo "cups_start: could not add the cups-pdf queue" >&2
    cups_stop
    return 1
  fi
  export TESSERIN_CUPS_PDF_DIR=$dir/pdf
  # The chart tests make this queue their default (LPDEST) and read its PDFs.
  export TESSERIN_CUPS_CHART_QUEUE=${queue}_chart
  export TESSERIN_CUPS_CHART_PDF_DIR=$dir/pdf-chart
  echo "cups: cupsd pid $_TESSERIN_CUPSD_PID on $sock, queue $queue, PDFs in $TESSERIN_CUPS_PDF_DIR"
}

cups_stop() {
  if [ -n "${_TESSERIN_CUPSD_PID:-}" ]; then
    kill "$_TESSERIN_CUPSD_PID" 2>/dev/null || true
    wait "$_TESSERIN_CUPSD_PID" 2>/dev/null || true
  fi
  if [ -n "${_TESSERIN_CUPS_QUEUE:-}" ]; then
    rm -f "/etc/cups/cups-pdf-$_TESSERIN_CUPS_QUEUE.conf" "/etc/cups/cups-pdf-${_TESSERIN_CUPS_QUEUE}_chart.conf"
  fi
  unset _TESSERIN_CUPSD_PID _TESSERIN_CUPS_QUEUE CUPS_SERVER TESSERIN_CUPS_PDF_DIR \
        TESSERIN_CUPS_CHART_QUEUE TESSERIN_CUPS_CHART_PDF_DIR
}
