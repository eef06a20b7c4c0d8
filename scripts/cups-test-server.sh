#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests: its own configuration folder, its own port on
# 127.0.0.1 and queues whose jobs are written unchanged (PDF) to a file: "rondix_test", whose
# paper is printable to its edges, "rondix_margins", a printer that cannot print the outer
# 10 points (3.53 mm) of its paper's left, right and bottom edges nor the outer 20 points (7.06 mm)
# of its top edge, "rondix_grey", a printer that prints grey only, and "rondix_raw", a queue
# without a driver.
#
#   cups-test-server.sh start DIR   starts the scheduler in DIR (created) and prints "127.0.0.1:PORT"
#   cups-test-server.sh stop DIR    stops the scheduler started in DIR
#
# Clients reach it with CUPS_SERVER=127.0.0.1:PORT and keep their option store in DIR with
# CUPS_SERVERROOT=DIR (as root) or HOME (otherwise). Every job overwrites DIR/out/job.pdf.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

stop() {
  if [ -f "$dir/cupsd.pid.own" ]; then
    pid=$(cat "$dir/cupsd.pid.own")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    rm -f "$dir/cupsd.pid.own"
  fi
}

if [ "$cmd" = stop ]; then
  stop
  exit 0
fi
[ "$cmd" = start ] || { echo "unknown command $cmd" >&2; exit 2; }

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
[ -x "$cupsd" ] || { echo "cupsd not installed" >&2; exit 3; }

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
stop
mkdir -p "$dir"/{spool,tmp,cache,state,log,out,ppd}
chmod 0755 "$dir"
chmod 1777 "$dir/tmp" "$dir/out"
chmod 0710 "$dir/spool"

# A free port: ask the kernel for one.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null ||
       echo $((20000 + RANDOM % 20000)))

user_lines=""
if [ "$(id -u)" -eq 0 ]; then
  # Filters run as this user; the spool and temporary folders above are open to it.
  chgrp lp "$dir/spool" 2>/dev/null || true
  user_lines=$'User lp\nGroup lp\nSystemGroup root'
else
  user_lines="SystemGroup $(id -gn)"
fi

cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
$user_lines
EOF

cat >"$dir/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
LogLevel debug
MaxJobs 0
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF

# A PDF printer: A4 by default, 300 dpi, jobs passed through without filtering. The printable area of
# each paper is inset by SIDE points on the left, right and bottom and by TOP points at the top.
# COLOUR "colour" declares a colour device; "grey" a device that prints grey only.
#   write_ppd FILE SIDE TOP NAME COLOUR
write_ppd() {
  local out=$1 side=$2 top=$3 nick=$4 colour=${5:-colour}
  local device=True space=RGB
  if [ "$colour" = grey ]; then
    device=False
    space=Gray
  fi
  local a4="$side $side $((595 - side)) $((842 - top))"
  local a5="$side $side $((420 - side)) $((595 - top))"
  local letter="$side $side $((612 - side)) $((792 - top))"
  cat >"$out" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "RONDIXT.PPD"
*Manufacturer: "Rondix"
*Product: "(Rondix Test)"
*ModelName: "$nick"
*ShortNickName: "$nick"
*NickName: "$nick"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: $device
*DefaultColorSpace: $space
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]/ImagingBBox null>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "$a4"
*ImageableArea A5/A5: "$a5"
*ImageableArea Letter/US Letter: "$letter"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 20 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 DPI: "<</HWResolution[300 300]>>setpagedevice"
*Resolution 600dpi/600 DPI: "<</HWResolution[600 600]>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *Duplex/Double-Sided Printing: PickOne
*OrderDependency: 30 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
EOF
}
write_ppd "$dir/ppd/rondix_test.ppd" 0 0 "Rondix Test PDF"
write_ppd "$dir/ppd/rondix_margins.ppd" 10 20 "Rondix Margins PDF"
write_ppd "$dir/ppd/rondix_grey.ppd" 0 0 "Rondix Grey PDF" grey

"$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid.own"

# Wait until the scheduler answers.
export CUPS_SERVER=127.0.0.1:$port
for _ in $(seq 100); do
  if lpstat -r 2>/dev/null | grep -q 'is running'; then break; fi
  if ! kill -0 "$(cat "$dir/cupsd.pid.own")" 2>/dev/null; then
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    echo "cupsd did not start" >&2
    exit 4
  fi
  sleep 0.05
done

"$lpadmin" -p rondix_test -E -v "file://$dir/out/job.pdf" -P "$dir/ppd/rondix_test.ppd" \
  -o printer-error-policy=abort-job >/dev/null 2>&1
"$lpadmin" -p rondix_margins -E -v "file://$dir/out/job.pdf" -P "$dir/ppd/rondix_margins.ppd" \
  -o printer-error-policy=abort-job >/dev/null 2>&1
"$lpadmin" -p rondix_grey -E -v "file://$dir/out/job.pdf" -P "$dir/ppd/rondix_grey.ppd" \
  -o printer-error-policy=abort-job >/dev/null 2>&1
# A queue without a driver: no PPD, jobs passed on as they come. The scheduler runs nothing for a
# raw queue on a file device, so this one hands its jobs to rondix_test, which writes them.
"$lpadmin" -p rondix_raw -E -v "ipp://127.0.0.1:$port/printers/rondix_test" \
  -o printer-error-policy=abort-job >/dev/null 2>&1
"$lpadmin" -d rondix_test >/dev/null 2>&1
echo "127.0.0.1:$port"
