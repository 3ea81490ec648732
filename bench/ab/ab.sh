#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the A/B benchmark: this library's benchmark cases against the working
# tree's library and against an older commit's, in one binary per flag set.
#
#   bench/ab/ab.sh OLD_REF [OUT_DIR]        (default OUT_DIR: build-ab)
#   taskset -c 14 OUT_DIR/O2/ab --paired_reps=41 --paired_out=OUT_DIR/O2/ab.json
#   taskset -c 14 OUT_DIR/O2/ab_swapped ...  (the same, the two sides linked in the other order)
#   python3 bench/ab/ab_report.py OUT_DIR/O2/ab.json [OUT_DIR/O2/ab_swapped.json ...]
#
# Every function and loop of both libraries and of the benchmark is aligned
# to 64 bytes (-falign-functions=64 -falign-loops=64): identical code then
# sits at the same offset in a cache line on both sides, where otherwise
# placement alone moves a row by several per cent. The old library's symbols
# are renamed from tarn:: to tarO:: (same length, so the mangled names stay
# valid), and the old side's benchmark code, the same sources compiled
# against the old header, lives in namespace benchO. ab_swapped links the
# two sides in the other order, so that neither always comes first.
# Options: AB_FLAGS="O2 native" (default both), AB_JOBS (default 6).
set -euo pipefail
[ $# -ge 1 ] || { sed -n 3,9p "$0"; exit 2; }
old_ref=$1
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$(mkdir -p "${2:-build-ab}" && cd "${2:-build-ab}" && pwd)
jobs=${AB_JOBS:-6}

rm -rf "$out/old-src" && mkdir -p "$out/old-src"
git -C "$top" archive "$old_ref" | tar -x -C "$out/old-src"
echo "old: $old_ref ($(git -C "$top" rev-parse --short "$old_ref")), new: working tree of $top"

sources=(bench_main.cpp bench_tarn.cpp bench_tarn_inline.cpp bench_glm.cpp bench_eigen.cpp bench_cglm.cpp
         bench_trig.cpp bench_paired.cpp bench_quat.cpp bench_quat_cglm.cpp
         bench_cr_sincos.cpp bench_cr_explog.cpp bench_cr_atan.cpp bench_tarn_bound.cpp
         bench_tarn_inline_bound.cpp)
# bench_tarn_bound.cpp holds the library's kernels (the measured bound): it
# gets the library's flags, as in bench/CMakeLists.txt.
bound_flags=(-ffp-contract=off -fno-fast-math)
case $(uname -m) in x86_64 | amd64) bound_flags+=(-mno-avx) ;; esac

for flags in ${AB_FLAGS:-O2 native}; do
    case $flags in
        O2) cxx="-O2" ;;
        native) cxx="-O3 -march=native" ;;
        *) echo "unknown flag set $flags" >&2; exit 2 ;;
    esac
    cxx="$cxx -falign-functions=64 -falign-loops=64"
    d="$out/$flags"
    mkdir -p "$d/new" "$d/old"
    for side in new old; do
        src=$top; [ $side = old ] && src=$out/old-src
        cmake -S "$src" -B "$d/lib-$side" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$cxx" \
            -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF \
            -DTARN_VECTOR_UTILS_BUILD_BENCH=OFF -DTARN_VECTOR_UTILS_INSTALL=OFF >/dev/null
        cmake --build "$d/lib-$side" -j "$jobs" --target tarn_vector_utils >/dev/null
    done
    nm "$d/lib-old/libtarn_vector_utils.a" | awk 'NF >= 2 {print $NF}' | grep '4tarn' | sort -u |
        awk '{o = $0; gsub(/4tarn/, "4tarO"); print o, $0}' >"$d/renames.txt"
    objcopy --redefine-syms="$d/renames.txt" "$d/lib-old/libtarn_vector_utils.a" "$d/libold.a"
    cp "$d/lib-new/libtarn_vector_utils.a" "$d/libnew.a"
    # Strong symbols defined on both sides would make the binary time one
    # library twice.
    strong() { nm --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u; }
    clash=$(comm -12 <(strong "$d/libnew.a") <(strong "$d/libold.a") | head -5)
    [ -z "$clash" ] || { echo "symbols defined by both libraries:" >&2; echo "$clash" >&2; exit 1; }

    common=(-std=c++17 $cxx -I/usr/include/eigen3 -DNDEBUG)
    pids=()
    for f in "${sources[@]}"; do
        extra=()
        [ "$f" = bench_tarn_bound.cpp ] && extra=("${bound_flags[@]}")
        [ "$f" = bench_tarn_inline_bound.cpp ] && extra=(-ffp-contract=off)
        g++ "${common[@]}" "${extra[@]}" -I"$top/include" -I"$d/lib-new/include" -I"$top/src" -I"$top/bench" \
            -Dmain=bench_unused_main -c "$top/bench/$f" -o "$d/new/${f%.cpp}.o" &
        pids+=($!)
        (
            # The new benchmark source against the old header; where the old
            # API lacks what it uses, the old commit's own copy of the file.
            oldflags=(-I"$out/old-src/include" -I"$d/lib-old/include" -I"$out/old-src/src"
                      -Dtarn=tarO -Dbench=benchO -Dmain=benchO_unused_main)
            if ! g++ "${common[@]}" "${extra[@]}" "${oldflags[@]}" -I"$top/bench" -c "$top/bench/$f" -o "$d/old/${f%.cpp}.o" \
                    2>"$d/old/${f%.cpp}.err"; then
                echo "note: $f does not compile against $old_ref's header; the old side uses that commit's copy"
                g++ "${common[@]}" "${extra[@]}" "${oldflags[@]}" -I"$out/old-src/bench" -c "$out/old-src/bench/$f" \
                    -o "$d/old/${f%.cpp}.o"
            fi
        ) &
        pids+=($!)
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
    done
    for p in "${pids[@]}"; do wait "$p"; done
    g++ "${common[@]}" -I"$top/bench" -c "$here/ab_main.cpp" -o "$d/ab_main.o"
    libs=(-lbenchmark -lcglm -lpthread -lm)
    g++ -o "$d/ab" "$d/ab_main.o" "$d"/new/*.o "$d"/old/*.o "$d/libnew.a" "$d/libold.a" "${libs[@]}"
    g++ -o "$d/ab_swapped" "$d/ab_main.o" "$d"/old/*.o "$d"/new/*.o "$d/libold.a" "$d/libnew.a" "${libs[@]}"
    echo "$flags: $d/ab and $d/ab_swapped ($("$d/ab" --list | wc -l) columns)"
done
