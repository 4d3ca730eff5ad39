#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, and a build under
# AddressSanitizer and UndefinedBehaviorSanitizer; the tests on several
# threads also under ThreadSanitizer. Then builds the fuzz
# targets with clang and runs each for a fixed number of inputs on its seed
# corpus.
# Any failure fails the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# A locale whose decimal separator is a comma, so that tests can prove that
# numbers are formatted and parsed the same whatever locale the host sets.
comma_locale=""
for l in nb_NO.utf8 de_DE.utf8; do
  if locale -a 2>/dev/null | grep -qx "$l"; then comma_locale=$l; break; fi
done
if [ -z "$comma_locale" ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i nb_NO -f UTF-8 nb_NO.UTF-8 && comma_locale=nb_NO.utf8 || true
fi
export TESSMAR_COMMA_LOCALE="${comma_locale:-nb_NO.UTF-8}"

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

echo "=== formatting (clang-format, .clang-format) ==="
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 -r clang-format --dry-run --Werror

# The normal stage builds what a plain build of a fresh tree builds (tests and
# benchmarks; the benchmarks cost little once their libraries are built), so
# that nothing a user's build makes goes unbuilt here, and runs each benchmark
# program once (scripts/bench_once.sh: each benchmark's first case, one
# iteration), so that one that crashes or cannot find its data fails too.
# The other stages build only what they run. Debug information takes a
# quarter of a build and only stack traces read it: the normal build has none
# (a failed test names its file and line all the same), the sanitizer and
# fuzz builds line tables only (-g1), which is what their reports' stack
# traces show.
no_debug_info=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
               "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
line_tables=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
             "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
echo "=== normal build ==="
run_suite build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo "${no_debug_info[@]}" -DTESSMAR_BENCH=ON
echo "=== benchmarks, each program once ==="
bash scripts/bench_once.sh build/normal
echo "=== AddressSanitizer + UndefinedBehaviorSanitizer build ==="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The keyed file's kill test kills half as often here as in the normal
# build: each kill costs a forked process that the sanitizers make slow, and
# half still lands in every phase, with and without few held blocks.
export TESSMAR_KEYED_KILLS=18
# Its fault sweep makes each kind of cut at every third change only: each
# cut runs the work through the library again, and every change but the
# making of a file is still cut by some kind.
export TESSMAR_KEYED_CUT_EVERY=3
# Its sharing sweep runs 30 of its 800 seeds: each kill forks again, and
# each step pipes and checks a copy of the file, which the sanitizers make
# slow; the memory checks are what this stage adds.
export TESSMAR_KEYED_SHARING_SEEDS=30
# Of its 200 seeds on a file system of whole seconds without birth times,
# 5: the normal stage runs those; here each costs as much as above.
export TESSMAR_KEYED_SHARING_WHOLE_SECOND_SEEDS=5
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
    -DTESSMAR_SANITIZE=ON -DTESSMAR_BENCH=OFF
unset TESSMAR_KEYED_KILLS TESSMAR_KEYED_CUT_EVERY TESSMAR_KEYED_SHARING_SEEDS \
    TESSMAR_KEYED_SHARING_WHOLE_SECOND_SEEDS

# The tests that run calculations side by side, under ThreadSanitizer: only
# their programs are built, and only the tests whose names say threads run.
echo "=== ThreadSanitizer build (tests on several threads) ==="
tsan_targets=(engine_tests base_tests calctorvo_tests transfit_tests console_tests)
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "${line_tables[@]}" -DTESSMAR_TSAN=ON \
    -DTESSMAR_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 \
   ctest --output-on-failure -j "$jobs" --timeout 600 -R 'Threads')

if ls fuzz/*/fuzz_*.cpp >/dev/null 2>&1; then
  echo "=== fuzz targets (clang, libFuzzer) ==="
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "${line_tables[@]}" -DTESSMAR_FUZZ=ON -DTESSMAR_TESTS=OFF -DTESSMAR_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs"
  # Each target runs a fixed number of inputs with a fixed seed, so that every
  # machine explores the same inputs and gives the same verdict. The numbers
  # keep all targets together within about ten minutes on a 2-core machine:
  # each is some 20 s of a target's measured speed on a shared core (the
  # whole loop took about nine minutes on an 8-core machine loaded three
  # times over; two minutes on an idle 2-core machine, one target at a
  # time). A target not named here runs the default. Long time-bound runs:
  # scripts/fuzz.sh.
  # FUZZ_RUNS sets every target's number, FUZZ_SEED the seed.
  declare -A fuzz_runs=(
    [fuzz_angle_text]=50000 [fuzz_calctorvo]=800 [fuzz_calcvelko]=250
    [fuzz_configstring]=100000 [fuzz_element_files]=250 [fuzz_filnavn]=12000
    [fuzz_jernserv]=150 [fuzz_keyed_sequences]=80 [fuzz_keyedfile]=200 [fuzz_lin_record]=30000
    [fuzz_platform_registry]=750 [fuzz_platform_textmode]=2400 [fuzz_point_file]=2000
    [fuzz_profile]=1200 [fuzz_records]=1000 [fuzz_survey_elements]=2000
    [fuzz_survey_points]=500 [fuzz_tekstfil]=600 [fuzz_text_open]=600
    [fuzz_tit_record]=25000 [fuzz_velko_results]=30000 [fuzz_vertical_profile]=70
    [fuzz_vertical_arc_fields]=15000 [fuzz_numeric_fields]=3000
    [fuzz_zolk]=3000 [fuzz_zolk_adapter]=600
  )
  default_runs=500
  # Each target works in a scratch folder of its own below the temporary
  # folder and removes it when it ends (fuzz/support/scratch_folder.h). Here
  # that temporary folder is build/fuzz/tmp, which must be empty again at the
  # end, and nothing may be left at the file system's root or in /tmp. As
  # root (and with the tree outside /tmp), each target runs in a mount
  # namespace of its own in which build/fuzz/systmp stands for /tmp, so that
  # only what the targets leave there counts, not what other programs make in
  # /tmp meanwhile; elsewhere this user's entries in /tmp are compared before
  # and after.
  fuzz_tmp=$PWD/build/fuzz/tmp fuzz_systmp=$PWD/build/fuzz/systmp
  rm -rf "$fuzz_tmp" "$fuzz_systmp"; mkdir -p "$fuzz_tmp" "$fuzz_systmp"
  own_tmp=()
  if [ "$(id -u)" -eq 0 ] && [ "${PWD#/tmp/}" = "$PWD" ] &&
     unshare -m mount --bind "$fuzz_systmp" /tmp 2>/dev/null; then
    own_tmp=(unshare -m sh -c 'mount --bind "$0" /tmp && exec "$@"' "$fuzz_systmp")
  fi
  ls -A / | sort >build/fuzz/root.before
  own_in_tmp() { find /tmp -mindepth 1 -maxdepth 1 -user "$(id -u)" -printf '%f\n' | sort; }
  own_in_tmp >build/fuzz/tmp.before
  # The targets run side by side, as many at a time as there are processors:
  # each one's inputs and verdict are its own. Each writes its log and then
  # its exit code and seconds to build/fuzz/<target>.result.
  run_target() {
    local n=$1 runs=$2 work=build/fuzz/corpus-$1 start=$SECONDS rc=0
    rm -rf "$work"; mkdir -p "$work"
    if [ -d "fuzz/corpus/$n" ]; then cp -r "fuzz/corpus/$n/." "$work/"; fi
    # A finding can be replayed from the artifact that libFuzzer leaves in
    # build/fuzz/. No periodic corpus reload: it depends on the clock.
    TMPDIR=$fuzz_tmp "${own_tmp[@]}" build/fuzz/bin/$n -seed="${FUZZ_SEED:-1}" -runs="$runs" \
        -reload=0 -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build/fuzz/ "$work" \
        2>build/fuzz/$n.log || rc=$?
    echo "$rc $((SECONDS - start))" >build/fuzz/$n.result
  }
  targets=()
  started=$SECONDS
  for src in fuzz/*/fuzz_*.cpp; do
    n=$(basename "$src" .cpp)
    targets+=("$n")
    rm -f build/fuzz/$n.result
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$n" "${FUZZ_RUNS:-${fuzz_runs[$n]:-$default_runs}}" &
  done
  wait
  failed=0
  for n in "${targets[@]}"; do
    read -r rc seconds 2>/dev/null <build/fuzz/$n.result || { rc=1; seconds=?; }
    echo "--- $n (${FUZZ_RUNS:-${fuzz_runs[$n]:-$default_runs}} inputs): $seconds s"
    if [ "$rc" != 0 ]; then
      tail -n 60 build/fuzz/$n.log; echo "fuzz target $n failed"; failed=1
    fi
  done
  report_left() {
    if [ -n "$2" ]; then echo "the fuzz targets left in $1:"; echo "$2"; failed=1; fi
  }
  report_left "$fuzz_tmp" "$(ls -A "$fuzz_tmp")"
  report_left / "$(ls -A / | sort | comm -13 build/fuzz/root.before -)"
  if [ ${#own_tmp[@]} -gt 0 ]; then
    report_left "/tmp ($fuzz_systmp)" "$(ls -A "$fuzz_systmp")"
  else
    # Only what stays a moment counts: what another program of this user
    # makes in /tmp meanwhile (a compiler's temporary file) is mostly gone.
    tmp_left=$(own_in_tmp | comm -13 build/fuzz/tmp.before -)
    if [ -n "$tmp_left" ]; then
      sleep 2
      tmp_left=$(own_in_tmp | comm -13 build/fuzz/tmp.before - | comm -12 - <(echo "$tmp_left"))
    fi
    report_left /tmp "$tmp_left"
  fi
  echo "=== fuzz targets took $((SECONDS - started)) s ==="
  [ "$failed" = 0 ] || exit 1
fi
echo "All test suites passed."
