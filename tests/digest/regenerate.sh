#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes tests/digest/expected.txt, the hashes every target's digest must
# give. Only on x86-64, and only after tools/trig_check has compared the
# sine, cosine and perspective cotangent, and tools/cr_check the functions of
# tarn::cr, with MPFR on their samples (every
# input of the exhaustive run close to a rounding boundary, plus random ones)
# and found nothing wrong; and only if every instruction-set path here gives
# the same digest. Needs g++, cmake, libgtest-dev and libmpfr-dev.
#
#   bash tests/digest/regenerate.sh      (from the top of a clone)
set -euo pipefail
cd "$(dirname "$0")/../.."

arch=$(uname -m)
if [ "$arch" != x86_64 ]; then
    echo "regenerate.sh: the expected digest is made on x86-64 only (this is $arch)" >&2
    exit 1
fi

dir=build-digest-regenerate
mkdir -p "$dir"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DTARN_VECTOR_UTILS_BUILD_TOOLS=ON \
    -DTARN_VECTOR_UTILS_SYSTEM_LIBM=OFF -DTARN_VECTOR_UTILS_TEST_FAULT= >"$dir/build.log" 2>&1 ||
    { cat "$dir/build.log"; exit 1; }
cmake --build "$dir" -j "$jobs" --target trig_check cr_check tarn_vector_utils_digest >>"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/build.log"; exit 1; }

echo "trig_check --sample (against MPFR) ..."
if ! "$dir/tools/trig_check/trig_check" --sample --threads "$jobs" >"$dir/sample.txt" 2>"$dir/progress.txt"; then
    grep -v '^hard ' "$dir/sample.txt" || true
    grep MISMATCH "$dir/progress.txt" | head -n 20 || true
    echo "regenerate.sh: trig_check --sample failed; expected.txt left as it is" >&2
    exit 1
fi
grep -v '^hard ' "$dir/sample.txt"

echo "cr_check --sample (the tarn::cr functions against MPFR) ..."
if ! "$dir/tools/cr_check/cr_check" --sample --threads "$jobs" >"$dir/cr_sample.txt" 2>"$dir/cr_progress.txt"; then
    grep -v '^hard ' "$dir/cr_sample.txt" || true
    grep MISMATCH "$dir/cr_progress.txt" | head -n 20 || true
    echo "regenerate.sh: cr_check --sample failed; expected.txt left as it is" >&2
    exit 1
fi
grep -v '^hard ' "$dir/cr_sample.txt"

digest=$dir/tests/digest/tarn_vector_utils_digest
"$digest" >"$dir/digest.txt"
for isa in $("$digest" --paths); do
    TARN_VECTOR_UTILS_ISA=$isa "$digest" >"$dir/digest-$isa.txt"
    cmp -s "$dir/digest.txt" "$dir/digest-$isa.txt" ||
        { echo "regenerate.sh: the digest differs under TARN_VECTOR_UTILS_ISA=$isa" >&2; exit 1; }
done
{
    echo "# Expected digest of tests/digest/digest.cpp: <operation> <mode> <block> <first input>"
    echo "# <inputs> <input hash> <result hash>. Written by tests/digest/regenerate.sh on x86-64"
    echo "# after trig_check --sample passed; every target must print these lines."
    cat "$dir/digest.txt"
} >tests/digest/expected.txt
echo "tests/digest/expected.txt: $(grep -vc '^#' tests/digest/expected.txt) blocks, $(wc -c <tests/digest/expected.txt) bytes"
