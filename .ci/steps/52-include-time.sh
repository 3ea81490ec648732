#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The public header on its own, as a consumer sees it:
#  - it compiles warning-free (-Wall -Wextra -Wpedantic -Wconversion -Wshadow)
#    as every standard from C++11 the compilers take, with and without the
#    inline forms (TARN_VECTOR_UTILS_INLINE, with and without AVX) and
#    against libc++; std::unordered_map / std::unordered_set of the vectors
#    work with nothing but <unordered_map> / <unordered_set> besides it;
#  - it stays cheap to include: a translation unit that includes only the
#    header may take at most a fixed multiple of the compile time of one that
#    includes only <cstddef>, measured in the same run, best of several
#    interleaved compiles each (g++ and clang++, -O0, compile to an object);
#    without TARN_VECTOR_UTILS_INLINE it opens neither the inline forms'
#    detail header nor the intrinsics headers.
#    The same measure of the header preceded by <functional> (what it used to
#    include for std::hash) must exceed the C++17 limit, which shows that the
#    check can fail.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ clang libc++-14-dev libc++abi-14-dev python3 util-linux

root=$PWD
out=$root/build-ci/include-time
rm -rf "$out"
mkdir -p "$out"
rounds=${TARN_INCLUDE_TIME_ROUNDS:-9}
# Pinned to one core (the last by default) so that every compile of a
# comparison runs on the same one.
core=${TARN_INCLUDE_TIME_CORE:-$(($(nproc) - 1))}

accepts() { echo 'int main() {}' | "$1" -x c++ -std="$2" -fsyntax-only - >/dev/null 2>&1; }

cat > "$out/header_only.cpp" <<'EOF'
#include <tarn_vector_utils.h>
EOF
cat > "$out/cstddef_only.cpp" <<'EOF'
#include <cstddef>
EOF
cat > "$out/with_functional.cpp" <<'EOF'
#include <functional>
#include <tarn_vector_utils.h>
EOF
cat > "$out/containers.cpp" <<'EOF'
#include <tarn_vector_utils.h>
#include <unordered_map>
#include <unordered_set>

int lookup() {
    std::unordered_map<tarn::vec3, int> names;
    names[tarn::vec3(1.0f, 2.0f, 3.0f)] = 7;
    std::unordered_set<tarn::vec4> points{tarn::vec4(0.0f), tarn::vec4(-0.0f)};
    std::hash<tarn::vec2> h2;
    return names.at(tarn::vec3(1.0f, 2.0f, 3.0f)) + static_cast<int>(points.size()) +
           static_cast<int>(h2(tarn::vec2(1.0f, 2.0f)) & 1u);
}
EOF

warnings="-Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror"
echo "--- warning-free as every standard, plain and with the inline forms"
for compiler in g++ clang++; do
    echo "$($compiler --version | head -n 1)"
    for std in c++11 c++14 c++17 c++20 c++23 c++2b; do
        accepts "$compiler" "$std" || continue
        # g++ 12 takes both spellings of C++23; check it once.
        [ "$std" = c++2b ] && accepts "$compiler" c++23 && continue
        for variant in "" "-DTARN_VECTOR_UTILS_INLINE" "-DTARN_VECTOR_UTILS_INLINE -mavx2" \
                       "-DTARN_VECTOR_UTILS_NO_GLOBAL_NAMES"; do
            for tu in header_only containers; do
                # shellcheck disable=SC2086
                "$compiler" -std="$std" $warnings $variant -I"$root/include" -fsyntax-only \
                    "$out/$tu.cpp"
            done
        done
        echo "  $std: clean (plain, inline, inline with AVX2, namespace only; header alone and with the unordered containers)"
    done
done
# libc++ (the standard library of the WebAssembly build) declares std::hash
# through other internal headers than libstdc++.
for std in c++11 c++17 c++20; do
    for tu in header_only containers; do
        # shellcheck disable=SC2086
        clang++ -stdlib=libc++ -std="$std" $warnings -I"$root/include" -fsyntax-only "$out/$tu.cpp"
    done
done
echo "clang++ -stdlib=libc++: clean as c++11, c++17, c++20 (header alone and with the unordered containers)"

echo "--- what the header opens: the detail headers, and the intrinsics only with the inline forms"
# opened FLAGS: the headers one compile of header_only.cpp reads, one a line.
opened() {
    # shellcheck disable=SC2086
    g++ -std=c++17 $1 -I"$root/include" -M "$out/header_only.cpp" | tr ' \\' '\n\n' | grep -E '\.(h|inc)$'
}
plain=$(opened "")
inline_on=$(opened "-DTARN_VECTOR_UTILS_INLINE")
grep -q 'tarn_vector_utils/detail/element_access\.h$' <<<"$plain" ||
    { echo "the header does not include its element access bodies" >&2; exit 1; }
if grep -E 'tarn_vector_utils/detail/(inline_forms\.h|inline_lanes\.h|inline_trig\.h|cr_grid\.h|kernels/.*)$|mmintrin\.h$' <<<"$plain"; then
    echo "without TARN_VECTOR_UTILS_INLINE the header opens the inline forms or intrinsics (above)" >&2
    exit 1
fi
grep -q 'tarn_vector_utils/detail/inline_forms\.h$' <<<"$inline_on" && grep -q 'emmintrin\.h$' <<<"$inline_on" &&
    grep -q 'tarn_vector_utils/detail/kernels/kernels_columns\.inc$' <<<"$inline_on" ||
    { echo "with TARN_VECTOR_UTILS_INLINE the header does not open the inline forms" >&2; exit 1; }
echo "plain: $(grep -c . <<<"$plain") headers, no inline forms or intrinsics; inline forms on: $(grep -c . <<<"$inline_on")"

echo "--- include cost (best of $rounds interleaved compiles, -O0 -c, core $core)"
python3 - "$rounds" "$core" "$root/include" "$out" <<'EOF'
import os, resource, subprocess, sys, time

rounds, core, include, out = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
# The limit for the header against <cstddef> alone. The floor is set by
# <utility> (std::pair, taken by m[{a, b}]) and <iosfwd> (std::ostream),
# which together take 1.5 to 2.4 times the <cstddef> file as C++11/14/17 and
# 2.0 to 3.4 times from C++20 (<compare> and concepts join <type_traits>);
# the header measures 1.7 to 3.1 and 2.3 to 4.1 times on a loaded machine.
# Any of the heavy standard headers (<functional>, <string>, <memory>,
# <vector>, <system_error>) takes 5 to 14 times as C++17.
limits = {"c++11": 4.0, "c++14": 4.0, "c++17": 4.0, "c++20": 5.5, "c++23": 5.5, "c++2b": 5.5}
files = ["cstddef_only", "header_only", "with_functional"]


def accepts(compiler, std):
    return subprocess.run([compiler, "-x", "c++", "-std=" + std, "-fsyntax-only", "-"],
                          input=b"int main() {}\n", capture_output=True).returncode == 0


def compile_time(cmd):
    """CPU time (user + system, compiler and assembler) and wall time of one compile."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t = time.perf_counter()
    subprocess.run(cmd, check=True)
    wall = time.perf_counter() - t
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, wall


failed = []
print(f"{'compiler':8} {'std':6} {'<cstddef>':>10} {'header':>10} {'ratio':>6} {'limit':>6}"
      f" {'+<functional>':>14} {'ratio':>6}   (CPU ms; wall ms in brackets)")
for compiler in ["g++", "clang++"]:
    for std in ["c++11", "c++14", "c++17", "c++20", "c++23", "c++2b"]:
        if not accepts(compiler, std) or (std == "c++2b" and accepts(compiler, "c++23")):
            continue
        best = {f: [float("inf"), float("inf")] for f in files}
        # A compile slowed down by other work on the machine only raises the
        # ratio: one over the limit is measured again, twice as long, up to
        # twice more, keeping the best of all rounds.
        for attempt in range(3):
            for _ in range(rounds * (1 if attempt == 0 else 2)):
                for f in files:
                    cmd = ["taskset", "-c", core, compiler, "-std=" + std, "-O0",
                           "-I" + include, "-c", os.path.join(out, f + ".cpp"),
                           "-o", os.path.join(out, f + ".o")]
                    cpu, wall = compile_time(cmd)
                    best[f][0] = min(best[f][0], cpu)
                    best[f][1] = min(best[f][1], wall)
            base, hdr, fun = (best[f][0] for f in files)
            ratio, fun_ratio = hdr / base, fun / base
            if ratio <= limits[std]:
                break
            print(f"{compiler} -std={std}: {ratio:.2f} times, over {limits[std]}; measuring again")
        print(f"{compiler:8} {std:6} {base * 1e3:5.1f} [{best['cstddef_only'][1] * 1e3:3.0f}]"
              f" {hdr * 1e3:5.1f} [{best['header_only'][1] * 1e3:3.0f}] {ratio:6.2f} {limits[std]:6.1f}"
              f" {fun * 1e3:7.1f} [{best['with_functional'][1] * 1e3:4.0f}] {fun_ratio:6.2f}")
        if ratio > limits[std]:
            failed.append(f"{compiler} -std={std}: the header costs {ratio:.2f} times <cstddef>, "
                          f"more than {limits[std]}")
        # The check must be able to fail: <functional> in front of the
        # header, as it used to be, exceeds the limit.
        if std == "c++17" and fun_ratio <= limits[std]:
            failed.append(f"{compiler} -std={std}: the header with <functional> costs only "
                          f"{fun_ratio:.2f} times <cstddef>; the limit would not catch it")
for line in failed:
    print("FAIL " + line, file=sys.stderr)
sys.exit(1 if failed else 0)
EOF
echo "header checks passed ($SECONDS s)"
