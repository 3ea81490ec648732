#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Determinism matrix: the golden vectors (tests/golden), the digest
# (tests/digest) and the driver's byte-exact output must come out identical
# under g++ and clang++, at -O0, -O2 and -O3 -march=native, with the SIMD
# paths on and off, and when the consumer (the golden program, not the
# library) is compiled with -ffast-math -ffp-contract=fast. Each cell builds only those three programs.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ clang cmake make libgtest-dev libgmock-dev diffutils

root=$PWD
out=$root/build-ci/determinism
rm -rf "$out"
mkdir -p "$out"

echo "g++: $(g++ --version | head -n 1)"
echo "clang++: $(clang++ --version | head -n 1)"
echo "cores: $(nproc)"

# name | compiler | CMAKE_CXX_FLAGS | TARN_VECTOR_UTILS_SIMD | consumer-only flags
cells=(
    "gcc-O0|g++|-O0|ON|"
    "gcc-O2|g++|-O2|ON|"
    "gcc-O3-native|g++|-O3 -march=native|ON|"
    "clang-O0|clang++|-O0|ON|"
    "clang-O2|clang++|-O2|ON|"
    "clang-O3-native|clang++|-O3 -march=native|ON|"
    "gcc-O2-nosimd|g++|-O2|OFF|"
    "gcc-O3-native-nosimd|g++|-O3 -march=native|OFF|"
    "clang-O3-native-nosimd|clang++|-O3 -march=native|OFF|"
    "gcc-O2-fastmath-consumer|g++|-O2|ON|-ffast-math -ffp-contract=fast -march=native"
    "clang-O2-fastmath-consumer|clang++|-O2|ON|-ffast-math -ffp-contract=fast -march=native"
)

run_cell() {
    local name cxx flags simd consumer
    IFS='|' read -r name cxx flags simd consumer <<<"$1"
    local dir=$out/$name log=$out/$name.log start=$SECONDS result=PASS
    {
        cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=None \
            -DCMAKE_CXX_FLAGS="$flags -Werror" -DTARN_VECTOR_UTILS_SIMD="$simd" \
            -DTARN_VECTOR_UTILS_GOLDEN_CONSUMER_FLAGS="$consumer" || result="FAIL(configure)"
        if [ "$result" = PASS ]; then
            cmake --build "$dir" -j 1 --target tarn_vector_utils_golden tarn_vector_utils_demo \
                tarn_vector_utils_digest ||
                result="FAIL(build)"
        fi
        if [ "$result" = PASS ]; then
            ctest --test-dir "$dir" --output-on-failure -R '^(golden_vectors|demo_output|digest)$' ||
                result="FAIL(test)"
        fi
    } >"$log" 2>&1
    printf '%s|%s|%s|%s|%s|%s|%ss\n' "$name" "$cxx" "$flags" "$simd" "${consumer:--}" "$result" \
        "$((SECONDS - start))" >"$out/$name.result"
}
export -f run_cell
export root out

start=$SECONDS
printf '%s\n' "${cells[@]}" | xargs -d '\n' -P "${CI_JOBS:-$(nproc)}" -I{} bash -c 'run_cell "$1"' _ {}

echo
printf '%-28s %-8s %-20s %-5s %-45s %-16s %s\n' cell compiler CMAKE_CXX_FLAGS SIMD \
    "consumer flags" result time
failed=0
for cell in "${cells[@]}"; do
    name=${cell%%|*}
    if [ -f "$out/$name.result" ]; then
        IFS='|' read -r n c f s cons res t <"$out/$name.result"
    else
        n=$name c=? f=? s=? cons=? res="FAIL(no result)" t=?
    fi
    printf '%-28s %-8s %-20s %-5s %-45s %-16s %s\n' "$n" "$c" "$f" "$s" "$cons" "$res" "$t"
    [ "$res" = PASS ] || failed=1
done
echo "matrix wall time: $((SECONDS - start))s"

if [ "$failed" -ne 0 ]; then
    for cell in "${cells[@]}"; do
        name=${cell%%|*}
        if ! grep -q '|PASS|' "$out/$name.result" 2>/dev/null; then
            echo "=== log of $name (last 60 lines)"
            tail -n 60 "$out/$name.log"
        fi
    done
    echo "determinism matrix FAILED" >&2
    exit 1
fi
echo "determinism matrix: all ${#cells[@]} cells give the expected bits ($SECONDS s)"
