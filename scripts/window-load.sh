#!/usr/bin/env bash
# The window-manager tests under load: all their registrations, each in several copies at once, on
# a few cores that busy loops keep busy as well; each copy ends within ten minutes or counts as hung.
# Not part of the test command: it takes the machine over for a minute or two a round.
#   scripts/window-load.sh [build folder] [rounds] [copies] [cores]
# defaults: build/asan, 5 rounds, 3 copies, cores 0-5. Logs go to $TMPDIR/window-load/<round>.
set -u
build=$(realpath "${1:-build/asan}")
rounds=${2:-5}
copies=${3:-3}
cores=${4:-0-5}
logs=${TMPDIR:-/tmp}/window-load
source_dir=$(cd "$(dirname "$0")/.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:suppressions=$source_dir/tests/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=xcb
cd "$build/ui/main/tests/window" || exit 1
# The registrations of ui/main/tests/window/CMakeLists.txt: screen, stored level, window manager.
registrations=("1600x900::openbox" "2560x1440::icewm" "1280x720:1:icewm" "2560x1440:2:openbox")
busy_loops=$(( $(taskset -c "$cores" nproc) ))
total_failed=0
for round in $(seq 1 "$rounds"); do
  out=$logs/$round
  rm -rf "$out"
  mkdir -p "$out"
  busy=()
  for _ in $(seq 1 "$busy_loops"); do taskset -c "$cores" sh -c 'while :; do :; done' & busy+=($!); done
  runs=()
  start=$(date +%s)
  for copy in $(seq 1 "$copies"); do
    for registration in "${registrations[@]}"; do
      IFS=: read -r screen stored manager <<<"$registration"
      name=${screen}_${stored:+stored$stored}${stored:-first}_${manager}_copy$copy
      ( env LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true QT_FONT_DPI=100 MONDREL_TEST_SCREEN="$screen" \
          MONDREL_TEST_STORED_LEVEL="$stored" MONDREL_TEST_WM="$manager" \
          timeout 600 taskset -c "$cores" ./window_managed_tests >"$out/$name.log" 2>&1
        echo $? >"$out/$name.rc" ) &
      runs+=($!)
    done
  done
  wait "${runs[@]}"
  kill "${busy[@]}" 2>/dev/null
  wait "${busy[@]}" 2>/dev/null
  passed=0 failed=0 hung=0
  for rc in "$out"/*.rc; do
    case $(cat "$rc") in
      0) passed=$((passed + 1)) ;;
      124) hung=$((hung + 1)); echo "hung: $out/$(basename "$rc" .rc).log" ;;
      *) failed=$((failed + 1)); echo "failed: $out/$(basename "$rc" .rc).log" ;;
    esac
  done
  total_failed=$((total_failed + failed + hung))
  echo "round $round: $passed passed, $failed failed, $hung hung, $(( $(date +%s) - start )) s"
done
exit $((total_failed > 0))
