# Runs each host program with its output on a file system too small for it (a tmpfs of
# one page, mounted in a private mount namespace) and checks that it says so: status 1,
# one line "<program>: [option: ]cannot write to <file>: No space left on device", and no file left
# on that file system, neither a cut one nor a temporary one, but for a small one that
# fits and is written whole. The registry store, where a
# run does not write its output there, lies in a scratch folder on an ordinary disk.
#   sh FullDiskCheck.sh SCRATCH orvex-report orvex-autocal orvex-demo orvex-instrument
# Prints "full disk checked", or what went wrong; "skipped: ..." where no mount can be made.
scratch=$1 report=$2 autocal=$3 demo=$4 instrument=$5
full=$scratch/full
rm -rf "$scratch" && mkdir -p "$full" || exit 1
if ! why=$(unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs "$0"' "$full" 2>&1); then
  echo "skipped: no private tmpfs can be mounted here (unshare -m: $why)"
  exit 0
fi
export QT_QPA_PLATFORM=offscreen HOME="$scratch" XDG_DATA_HOME="$scratch/.local/share"
cd "$scratch" || exit 1
# Each case: its name, the pattern of its line on the error stream, the pattern of the
# files that may be left ("" for none), the command.
exec unshare -m sh -s "$full" "$report" "$autocal" "$demo" "$instrument" <<'CASES'
full=$1 report=$2 autocal=$3 demo=$4 instrument=$5
mount -t tmpfs -o size=4k tmpfs "$full" || exit 1
nospace=": No space left on device"
results="$full/ORVEX 2007 Results/Tesvin Pulser Receiver"
failed=0
filler="$full/filler"
check() {
  name=$1 pattern=$2 whole=$3
  shift 3
  find "$full" -mindepth 1 -delete
  # FILLED: the disk is full before the program starts.
  [ -n "$FILLED" ] && head -c 4096 /dev/zero > "$filler"
  "$@" > out.txt 2> err.txt
  status=$?
  left=$(find "$full" -type f | grep -vx -- "${whole:-^$}" | grep -vx -- "$filler")
  # One line of the program's own; the toolkit's notes may stand beside it.
  said=$(grep -c '^orvex-' err.txt)
  if [ "$status" != 1 ] || ! grep -qx -- "$pattern" err.txt || [ "$said" != 1 ] || [ -n "$left" ]; then
    echo "$name: status $status, expected 1; files left: ${left:-none}"
    echo "error stream:"; cat err.txt
    failed=1
  fi
}
check report "orvex-report: cannot write to $results/Report .*\.pdf$nospace" "" "$report" "$full"
check autocal "orvex-autocal: cannot write to $full/autocal\(-result\)\?\.png$nospace" "" "$autocal" "$full"
check demo_png "orvex-demo: --png: cannot write to $full/demo\.png$nospace" "" \
  "$demo" --offscreen 1 --registry reg --png "$full/demo.png"
check demo_scans "orvex-demo: --scans: cannot write to $full/plate[^:]*$nospace" "" "$demo" --scans "$full" --registry reg
check demo_review_map "orvex-demo: --review-map: cannot write to $full/plate[^:]*$nospace" "" \
  "$demo" --review-map "$full" --registry reg
check demo_weld "orvex-demo: --weld: cannot write to $full/weld[^:]*$nospace" "" "$demo" --weld "$full" --registry reg
check demo_registry "orvex-demo: --registry: cannot write to $full/HK[A-Z]*\.hive$nospace" "" \
  "$demo" --offscreen 1 --registry "$full" --png demo.png
check instrument_png "orvex-instrument: --png: cannot write to $full/before\.png$nospace" "" \
  "$instrument" --offscreen 1 --registry reg --png "$full/before.png" --png-after after.png
check instrument_report "orvex-instrument: --report: cannot write to $results/Report .*\.pdf$nospace" \
  "$results/PU000001\.PAR" \
  "$instrument" --offscreen 1 --registry reg --report "$full" --png before.png --png-after after.png
# A disk full from the start: the report fails, and no parameter file is tried after it.
FILLED=1
check instrument_report_filled "orvex-instrument: --report: cannot write to $results/Report .*\.pdf$nospace" "" \
  "$instrument" --offscreen 1 --registry reg --report "$full" --png before.png --png-after after.png
FILLED=
check instrument_registry "orvex-instrument: --registry: cannot write to $full/HK[A-Z]*\.hive$nospace" "" \
  "$instrument" --offscreen 1 --registry "$full" --png before.png --png-after after.png
[ "$failed" = 0 ] && echo "full disk checked"
CASES
