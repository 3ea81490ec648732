#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instruction-set twins: the golden vectors, the digest and the driver's output
# under every path of the library's instruction-set list (src/isa.h) that
# this machine runs (TARN_VECTOR_UTILS_ISA=name), each forced path confirmed through the library's query (the digest and the
# query's own test check it; a path the CPU cannot run is reported as
# skipped), then the twin test at length: every operation of the shared
# table, every twin against the reference, in both storage modes. The library
# built here (with every x86 twin, AVX-512 included) must hold no fused
# multiply-add.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

. .ci/lib.sh
ci_install g++ cmake make libgtest-dev libgmock-dev

out=build-ci/twins
rm -rf "$out"
mkdir -p "$out"
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror \
    >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "${CI_JOBS:-$(nproc)}" --target tarn_vector_utils_golden tarn_vector_utils_demo \
    tarn_vector_utils_digest tarn_vector_utils_isa_check tarn_vector_utils_twins >"$out.build.log" 2>&1 ||
    { tail -n 80 "$out.build.log"; exit 1; }

# The names of the list: its lines "    X(name, family, check)".
isas=$(sed -n 's/^ *X(\([a-z0-9]*\),.*/\1/p' src/isa.h)
[ -n "$isas" ] || { echo "no instruction set found in src/isa.h" >&2; exit 1; }
for isa in $isas; do
    log=$out.paths-$isa.log
    # The library's own answer first: a path this CPU or build lacks is skipped.
    TARN_VECTOR_UTILS_ISA=$isa "$out/tests/isa/tarn_vector_utils_isa_check" >"$log" 2>&1 ||
        { cat "$log"; echo "TARN_VECTOR_UTILS_ISA=$isa: the query does not match the request" >&2; exit 1; }
    if grep -q "SKIPPED: $isa is not available" "$log"; then
        echo "TARN_VECTOR_UTILS_ISA=$isa: SKIPPED, this CPU cannot run it"
        continue
    fi
    TARN_VECTOR_UTILS_ISA=$isa ctest --test-dir "$out" --output-on-failure \
        -R '^(golden_vectors|demo_output|digest|isa_default)$' >"$log" 2>&1 ||
        { cat "$log"; echo "TARN_VECTOR_UTILS_ISA=$isa: golden vectors, digest or driver output differ," \
            "or the path is not the one running" >&2; exit 1; }
    for t in golden_vectors demo_output digest isa_default; do
        grep -qE "Test +#[0-9]+: $t \.+ +Passed" "$log" ||
            { cat "$log"; echo "TARN_VECTOR_UTILS_ISA=$isa: $t did not pass" >&2; exit 1; }
    done
    echo "TARN_VECTOR_UTILS_ISA=$isa: confirmed by the query; golden vectors, digest and driver output: same bits"
done

# No fused multiply-add in any twin; as a control, the same pattern finds the
# one that a*b+c compiles to with -mfma.
objdump -d --no-show-raw-insn "$out/libtarn_vector_utils.a" >"$out.objdump"
fma='(^|[[:space:]])v?fn?m(add|sub)[a-z0-9.]*([[:space:]]|$)'
if grep -qE "$fma" "$out.objdump"; then
    grep -E "$fma" "$out.objdump" | head -n 20
    echo "fused multiply-add instructions in the library" >&2
    exit 1
fi
grep -q '%zmm' "$out.objdump" || { echo "no AVX-512 code in the library: the check is blind" >&2; exit 1; }
printf 'float f(float a, float b, float c) { return a * b + c; }\n' >"$out.fma-control.cpp"
g++ -O2 -mfma -c "$out.fma-control.cpp" -o "$out.fma-control.o"
objdump -d --no-show-raw-insn "$out.fma-control.o" | grep -qE "$fma" ||
    { echo "the control a*b+c shows no fused multiply-add: the check is blind" >&2; exit 1; }
echo "no fused multiply-add in the library (its AVX-512 twin included; the control fuses)"

"$out/tests/twins/tarn_vector_utils_twins" --count "${TWIN_INPUTS:-2500000}" --jobs "${CI_JOBS:-$(nproc)}"
echo "twins: every twin gives the reference's bits ($((SECONDS - start)) s)"
