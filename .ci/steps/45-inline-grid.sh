#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The inline forms (TARN_VECTOR_UTILS_INLINE) against the compiled library,
# under the compile flags a caller might use: g++ and clang++, each with
# -O0, -O2, -O3 -march=native, -O3 -march=native -ffast-math
# -ffp-contract=fast, -O2 -ffast-math, -O2 -mrecip, -Ofast -masm=intel,
# -O2 -flto and -O3 -march=native -masm=intel (the AVX forms' assembly in
# Intel syntax). The library is built once per compiler with its own flags; in
# each cell only the inline side of the check (tests/inline/inline_side.cpp)
# gets the cell's flags. It is linked without -ffast-math / -Ofast (those add
# start-up code that flushes subnormals to zero for the whole process, which
# no header can undo), so the -Ofast cell links with -O2.
#
# Each cell checks that the object defines none of the library's symbols
# (the inline bodies are never emitted), that it holds no fused multiply-add
# and no reciprocal estimate, and that every operation gives the library's
# bits on a million inputs in both storage modes, and the sine and cosine
# forms (tarn::cr::sin, cos, sinCos) also on every 101st float of their grid
# (|x| <= 6.3078, both signs; every 1009th at -O0), every 1009th beyond it, the grid's edges,
# zeros, subnormals, inf, NaN and the 24 floats of the grid whose double
# rounds to the wrong float (tests/inline/main.cpp); four cells also link
# against the shared library.
#
# Then eight cells of projects that build the library under their own
# link-time optimisation, and a control that the checks must catch (see the
# second half of this file).
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ clang cmake make binutils

root=$PWD
out=$root/build-ci/inline
rm -rf "$out"
mkdir -p "$out"
count=${TARN_INLINE_GRID_COUNT:-1000000}
start=$SECONDS

echo "g++: $(g++ --version | head -n 1)"
echo "clang++: $(clang++ --version | head -n 1)"
echo "cores: $(nproc), inputs per operation: $count"

common="-std=c++17 -Wall -Wextra -Wpedantic -Werror -I$root/include -I$root/tests/common -I$root/tests/inline"

# The library (static and shared) and the two fixed-flag parts of the test,
# per compiler.
prepare() {
    local cxx=$1 dir=$out/$1
    mkdir -p "$dir"
    {
        for kind in static shared; do
            local shared=OFF
            [ "$kind" = shared ] && shared=ON
            cmake -S "$root" -B "$dir/lib-$kind" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=None \
                -DCMAKE_CXX_FLAGS="-O2 -Werror" -DBUILD_SHARED_LIBS=$shared \
                -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF \
                -DTARN_VECTOR_UTILS_INSTALL=OFF
            cmake --build "$dir/lib-$kind" -j 1 --target tarn_vector_utils
        done
        $cxx $common -O2 -ffp-contract=off -fno-fast-math -c "$root/tests/inline/main.cpp" -o "$dir/main.o"
        $cxx $common -O2 -ffp-contract=off -fno-fast-math -c "$root/tests/inline/library.cpp" -o "$dir/library.o"
        # The library's own definitions: no object of the caller may define one.
        nm -g --defined-only "$dir/lib-static/libtarn_vector_utils.a" | awk '$2 ~ /^[TDBR]$/ { print $3 }' |
            sort -u >"$dir/library-symbols.txt"
        test -s "$dir/library-symbols.txt"
    } >"$dir/prepare.log" 2>&1
}
export -f prepare
export root out common count

# name | compiler | compile flags | link flags | also link the shared library
cells=(
    "gcc-O0|g++|-O0|-O0|"
    "gcc-O2|g++|-O2|-O2|shared"
    "gcc-O3-native|g++|-O3 -march=native|-O2|"
    "gcc-O3-native-fastmath|g++|-O3 -march=native -ffast-math -ffp-contract=fast|-O2|shared"
    "gcc-O2-fastmath|g++|-O2 -ffast-math|-O2|"
    "gcc-O2-mrecip|g++|-O2 -mrecip|-O2|"
    "gcc-Ofast-intel|g++|-Ofast -masm=intel|-O2|"
    "gcc-O3-native-intel|g++|-O3 -march=native -masm=intel|-O2|"
    "gcc-O2-lto|g++|-O2 -flto|-O2 -flto|"
    "clang-O0|clang++|-O0|-O0|"
    "clang-O2|clang++|-O2|-O2|shared"
    "clang-O3-native|clang++|-O3 -march=native|-O2|"
    "clang-O3-native-fastmath|clang++|-O3 -march=native -ffast-math -ffp-contract=fast|-O2|shared"
    "clang-O2-fastmath|clang++|-O2 -ffast-math|-O2|"
    "clang-O2-mrecip|clang++|-O2 -mrecip|-O2|"
    "clang-Ofast-intel|clang++|-Ofast -masm=intel|-O2|"
    "clang-O3-native-intel|clang++|-O3 -march=native -masm=intel|-O2|"
    "clang-O2-lto|clang++|-O2 -flto|-O2 -flto|"
)

run_cell() {
    local name cxx flags lflags shared
    IFS='|' read -r name cxx flags lflags shared <<<"$1"
    local lib=$out/$cxx dir=$out/$name log=$out/$name.log cell_start=$SECONDS result=PASS summary=-
    mkdir -p "$dir"
    {
        # shellcheck disable=SC2086
        $cxx $common $flags -c "$root/tests/inline/inline_side.cpp" -o "$dir/side.o" ||
            result="FAIL(compile)"
        if [ "$result" = PASS ] && [[ "$flags" != *-flto* ]]; then
            nm -g --defined-only "$dir/side.o" | awk '{ print $3 }' | sort -u >"$dir/side-symbols.txt"
            if comm -12 "$lib/library-symbols.txt" "$dir/side-symbols.txt" | grep .; then
                result="FAIL(defines library symbols)"
            fi
            if objdump -d --no-show-raw-insn "$dir/side.o" |
                grep -E -w 'v?f(n)?m(add|sub)[0-9a-z]*|v?rcp(ps|ss)|v?rsqrt(ps|ss)'; then
                result="FAIL(fused or estimated arithmetic)"
            fi
        fi
        if [ "$result" = PASS ]; then
            # shellcheck disable=SC2086
            $cxx $lflags "$lib/main.o" "$dir/side.o" "$lib/library.o" \
                "$lib/lib-static/libtarn_vector_utils.a" -o "$dir/check" || result="FAIL(link)"
        fi
        if [ "$result" = PASS ]; then
            # The -O0 cells sweep every 1009th float of the sine and cosine
            # grid (its other floats cost them 20 s more).
            local sweep=()
            [ "$flags" = -O0 ] && sweep=(--grid-step 1009)
            "$dir/check" --count "$count" "${sweep[@]}" >"$dir/check.txt" || result="FAIL(mismatch)"
            cat "$dir/check.txt"
            summary=$(sed -n 's/^inline forms: //p' "$dir/check.txt")
        fi
        if [ "$result" = PASS ] && [ "$shared" = shared ]; then
            # shellcheck disable=SC2086
            $cxx $lflags "$lib/main.o" "$dir/side.o" "$lib/library.o" -L"$lib/lib-shared" \
                -Wl,-rpath,"$lib/lib-shared" -ltarn_vector_utils -o "$dir/check-shared" ||
                result="FAIL(shared link)"
            if [ "$result" = PASS ]; then
                ldd "$dir/check-shared" | grep -q libtarn_vector_utils || result="FAIL(not shared)"
                "$dir/check-shared" --count "$((count / 10))" --grid-step 1009 --beyond-step 10007 ||
                    result="FAIL(shared mismatch)"
            fi
        fi
    } >"$log" 2>&1
    [ "$result" = PASS ] && [ "$shared" = shared ] && summary="$summary; shared library too"
    printf '%s|%s|%s|%s|%s|%ss\n' "$name" "$cxx" "$flags" "$result" "$summary" \
        "$((SECONDS - cell_start))" >"$out/$name.result"
}
export -f run_cell

printf '%s\n' g++ clang++ | xargs -P 2 -I{} bash -c 'prepare "$1" || { tail -n 40 "$out/$1/prepare.log"; exit 1; }' _ {}
echo "libraries and fixed parts built: $((SECONDS - start))s"

# The slow -O0 cells first, so that the others fill the cores around them.
{ printf '%s\n' "${cells[@]}" | grep -- '|-O0|'; printf '%s\n' "${cells[@]}" | grep -v -- '|-O0|'; } |
    xargs -d '\n' -P "$(nproc)" -I{} bash -c 'run_cell "$1"' _ {}

echo
printf '%-26s %-8s %-52s %-8s %s\n' cell compiler "compile flags" result "checked, time"
failed=0
for cell in "${cells[@]}"; do
    name=${cell%%|*}
    if [ -f "$out/$name.result" ]; then
        IFS='|' read -r n c f res summary t <"$out/$name.result"
    else
        n=$name c=? f=? res="FAIL(no result)" summary=- t=?
    fi
    printf '%-26s %-8s %-52s %-8s %s, %s\n' "$n" "$c" "$f" "$res" "$summary" "$t"
    [ "$res" = PASS ] || failed=1
done
echo "inline grid wall time: $((SECONDS - start))s"

if [ "$failed" -ne 0 ]; then
    for cell in "${cells[@]}"; do
        name=${cell%%|*}
        if ! grep -q '|PASS|' "$out/$name.result" 2>/dev/null; then
            echo "--- log of $name (last 40 lines)"
            tail -n 40 "$out/$name.log"
        fi
    done
    echo "inline grid FAILED" >&2
    exit 1
fi
echo "inline grid: all ${#cells[@]} cells give the library's bits"

# --- Link-time optimisation of a project that builds the library with
# add_subdirectory (tests/consumers/lto): CMAKE_INTERPROCEDURAL_OPTIMIZATION
# with -march=x86-64-v3, or -flto -mfma in its flags; each compiler, with and
# without the inline forms, static and shared. In each cell the library's
# objects must carry no LTO bytecode while the project's own objects do;
# the golden vectors must give tests/golden/expected.txt, and the storage
# modes agree, on each path forced in turn (confirmed by isa_check); and no
# linked program (nor the shared library) may hold a fused multiply-add, as
# the programs do no float arithmetic of their own. The control compiles
# the library's sources into the programs with g++ -flto -mfma, as a build
# without the library's -fno-lto would: the checks must catch it.
lto_start=$SECONDS
lto_out=$out/lto
mkdir -p "$lto_out"
fma_pattern='(^|[[:space:]])v?fn?m(add|sub)[a-z0-9]*([[:space:]]|$)'
modes_checks="mat4TimesVec4 mat3TimesVec3 inverses batches"
export lto_out fma_pattern modes_checks

# lto_objects DIR: 0 if any object under DIR carries GCC's LTO sections or
# is LLVM bitcode; the names of those objects on standard output.
lto_objects() {
    local found=1 o
    while IFS= read -r o; do
        if readelf -S "$o" 2>/dev/null | grep -q '\.gnu\.lto_' ||
            [ "$(head -c 4 "$o" | od -An -tx1 | tr -d ' ')" = 4243c0de ]; then
            echo "$o"
            found=0
        fi
    done < <(find "$1" -name '*.o')
    return $found
}

# lto_run DIR: the checks of one build; prints what failed, returns 1 then.
lto_run() {
    local dir=$1 result=0 isa p
    for isa in ref sse2 avx2; do
        TARN_VECTOR_UTILS_ISA=$isa "$dir/isa_check" || { echo "isa_check $isa failed"; result=1; }
        TARN_VECTOR_UTILS_ISA=$isa "$dir/golden" >"$dir/golden-$isa.txt" || result=1
        if ! cmp -s "$root/tests/golden/expected.txt" "$dir/golden-$isa.txt"; then
            echo "golden vectors on $isa: $(diff "$root/tests/golden/expected.txt" "$dir/golden-$isa.txt" |
                grep -c '^>') lines differ"
            result=1
        fi
        for p in $modes_checks; do
            TARN_VECTOR_UTILS_ISA=$isa "$dir/modes_$p" || result=1
        done
    done
    for p in "$dir/golden" "$dir/isa_check" "$dir"/modes_* $(find "$dir" -name 'libtarn_vector_utils.so.*.*'); do
        if objdump -d --no-show-raw-insn -C "$p" | awk -v pat="$fma_pattern" \
            '/^[0-9a-f]+ <.*>:$/ { fn = $0 } $0 ~ pat { n++; if (!seen[fn]++) print "  in " fn } END { exit n == 0 }'; then
            echo "fused multiply-adds in $(basename "$p") (functions above)"
            result=1
        fi
    done
    return $result
}
export -f lto_objects lto_run

# name | compiler | CMake arguments | flags | inline forms | shared
lto_cells=(
    "gcc-ipo-v3|g++|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON|-O2 -march=x86-64-v3|OFF|OFF"
    "gcc-ipo-v3-inline|g++|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON|-O2 -march=x86-64-v3|ON|ON"
    "gcc-flto-fma|g++||-O2 -flto -mfma|OFF|ON"
    "gcc-flto-fma-inline|g++||-O2 -flto -mfma|ON|OFF"
    "clang-ipo-v3|clang++|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON|-O2 -march=x86-64-v3|OFF|OFF"
    "clang-ipo-v3-inline|clang++|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON|-O2 -march=x86-64-v3|ON|ON"
    "clang-flto-fma|clang++||-O2 -flto -mfma|OFF|ON"
    "clang-flto-fma-inline|clang++||-O2 -flto -mfma|ON|OFF"
)

lto_cell() {
    local name cxx cmake_args flags inl shared
    IFS='|' read -r name cxx cmake_args flags inl shared <<<"$1"
    local dir=$lto_out/$name log=$lto_out/$name.log cell_start=$SECONDS result=PASS
    {
        # shellcheck disable=SC2086
        cmake -S "$root/tests/consumers/lto" -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=None \
            $cmake_args -DCMAKE_CXX_FLAGS="$flags -Werror" -DTARN_CONSUMER_INLINE="$inl" \
            -DBUILD_SHARED_LIBS="$shared" && cmake --build "$dir" -j 2 || result="FAIL(build)"
        if [ "$result" = PASS ]; then
            if lto_objects "$dir/tarn_vector_utils"; then result="FAIL(LTO objects in the library)"; fi
            # The project's own objects must be LTO objects, or the cell tests nothing.
            lto_objects "$dir/CMakeFiles" >/dev/null || result="FAIL(the project is not built with LTO)"
        fi
        if [ "$result" = PASS ]; then lto_run "$dir" || result="FAIL(results or FMA)"; fi
    } >"$log" 2>&1
    printf '%s|%s|%s%s|%s|%s|%ss\n' "$name" "$cxx" "$flags" "${cmake_args:+ (IPO)}" \
        "$([ "$inl" = ON ] && echo inline || echo calls), $([ "$shared" = ON ] && echo shared || echo static)" \
        "$result" "$((SECONDS - cell_start))" >"$lto_out/$name.result"
}

# The control: the library's sources compiled with its own options but with
# -flto, linked into each program with -flto -mfma.
lto_control() {
    local dir=$lto_out/control log=$lto_out/control.log cxx=g++ flags="-O2 -flto -mfma" s p objs=()
    mkdir -p "$dir"
    {
        for s in "$root"/src/*.cpp; do
            local extra=
            [ "$(basename "$s")" = tarn_vector_utils.cpp ] && extra=-mno-avx
            # shellcheck disable=SC2086
            $cxx -std=c++17 $flags -ffp-contract=off -fno-fast-math $extra -DTARN_VECTOR_UTILS_BUILDING \
                -I"$root/include" -c "$s" -o "$dir/$(basename "$s" .cpp).o"
            objs+=("$dir/$(basename "$s" .cpp).o")
        done
        inc="-std=c++17 -I$root/include -I$root/tests/common"
        # shellcheck disable=SC2086
        $cxx $inc $flags "$root/tests/golden/golden.cpp" "${objs[@]}" -o "$dir/golden"
        # shellcheck disable=SC2086
        $cxx $inc $flags "$root/tests/isa/isa_check.cpp" "${objs[@]}" -o "$dir/isa_check"
        for p in $modes_checks; do
            # shellcheck disable=SC2086
            $cxx $inc $flags -DTARN_MODES_CHECK=$p "$root/tests/consumers/lto/modes.cpp" "${objs[@]}" \
                -o "$dir/modes_$p"
        done
        lto_objects "$dir" >/dev/null || echo "control: no LTO objects"
        lto_run "$dir"
    } >"$log" 2>&1
}
export -f lto_cell lto_control

{ printf '%s\n' "${lto_cells[@]}"; echo control; } |
    xargs -d '\n' -P "$(nproc)" -I{} bash -c '[ "$1" = control ] && { lto_control; exit 0; }; lto_cell "$1"' _ {}

echo
printf '%-22s %-8s %-36s %-16s %s\n' "LTO cell" compiler flags forms result
failed=0
for cell in "${lto_cells[@]}"; do
    name=${cell%%|*}
    if [ -f "$lto_out/$name.result" ]; then
        IFS='|' read -r n c f forms res t <"$lto_out/$name.result"
    else
        n=$name c=? f=? forms=? res="FAIL(no result)" t=?
    fi
    printf '%-22s %-8s %-36s %-16s %s, %s\n' "$n" "$c" "$f" "$forms" "$res" "$t"
    [ "$res" = PASS ] || failed=1
done
if [ "$failed" -ne 0 ]; then
    for cell in "${lto_cells[@]}"; do
        name=${cell%%|*}
        if ! grep -q '|PASS|' "$lto_out/$name.result" 2>/dev/null; then
            echo "--- log of $name (last 40 lines)"
            tail -n 40 "$lto_out/$name.log"
        fi
    done
    echo "LTO cells FAILED" >&2
    exit 1
fi
# The control must fail both the bits and the FMA check.
if grep -q 'lines differ' "$lto_out/control.log" && grep -q 'fused multiply-adds in' "$lto_out/control.log"; then
    echo "control (library sources under g++ -flto -mfma): caught, $(grep -c 'lines differ' \
        "$lto_out/control.log") golden runs differ, $(grep -c 'fused multiply-adds in' "$lto_out/control.log") programs fuse"
else
    tail -n 40 "$lto_out/control.log"
    echo "the control build passed the LTO checks: they are blind" >&2
    exit 1
fi
echo "LTO cells: all ${#lto_cells[@]} pass on ref, sse2 and avx2 in both modes ($((SECONDS - lto_start))s)"
