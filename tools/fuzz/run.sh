#!/usr/bin/env bash
# Fuzzes every target for SECONDS (600 by default) with libFuzzer, two at a
# time, and merges what it found into the committed corpus under
# tests/data/fuzz/NAME, which `make test` replays:
#   tools/fuzz/run.sh [SECONDS]
# FUZZ_TARGETS="a b" fuzzes only those.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORVEL_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(${FUZZ_TARGETS:-lyrics inifile fonttext integer decoder taglyrics paths linelayout cuesheet mp4trim cover})
# The decoder module too: the decoders' target opens M4A, AAC and APE through it.
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}" orvel-decoders
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
run() {
    local target=$1 found=build-fuzz/corpus/$1
    mkdir -p "$found"
    build-fuzz/tools/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len=16384 \
        -timeout=10 -artifact_prefix=build-fuzz/crash-"$target"- \
        "$found" "tests/data/fuzz/$target" >build-fuzz/fuzz-"$target".log 2>&1 || {
        echo "fuzz_$target found a fault: see build-fuzz/fuzz-$target.log"
        return 1
    }
    # Keep only inputs that reach something new.
    mkdir -p build-fuzz/merged/"$target"
    build-fuzz/tools/fuzz/fuzz_"$target" -merge=1 build-fuzz/merged/"$target" \
        "tests/data/fuzz/$target" "$found" >/dev/null 2>&1
    rm -rf "tests/data/fuzz/$target"
    mv build-fuzz/merged/"$target" "tests/data/fuzz/$target"
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' build-fuzz/fuzz-"$target".log)," \
        "$(ls "tests/data/fuzz/$target" | wc -l) inputs kept"
}
status=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    run "${targets[i]}" & first=$!
    if ((i + 1 < ${#targets[@]})); then run "${targets[i + 1]}" || status=1; fi
    wait "$first" || status=1
done
exit $status
