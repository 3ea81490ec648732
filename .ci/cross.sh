# SPDX-License-Identifier: MIT
# Shared code of the per-target CI steps (sourced, not run). A step installs
# its packages with ci_packages, then calls ci_cell, which configures with a
# toolchain file from cmake/toolchains/, builds the golden-vector program, the
# driver, the digest and the instruction-set query, runs them through the
# toolchain's emulator (ctest compares their output with
# tests/golden/expected.txt, tests/data/demo_expected.txt and
# tests/digest/expected.txt) under the default path and under every path of
# ci_paths, each forced path confirmed through the library's query, and
# prints one summary line with the times. Any difference fails the step.
# ci_control builds a deliberately wrong variant and passes only if the
# digest fails on it.

. .ci/lib.sh

ci_root=$PWD
ci_out=$ci_root/build-ci/platforms
ci_jobs=${CI_JOBS:-$(nproc)}
ci_step_start=$SECONDS
ci_install_time=0
mkdir -p "$ci_out"

# ci_registry_paths FAMILY [baseline]: "ref" and the instruction sets of
# FAMILY in the registry (TARN_VU_ISAS in src/isa.h), in its order: the paths
# ci_cell forces on a target of that family. With baseline, only the sets
# without a CPU check (check column true): those every CPU of the family runs.
ci_registry_paths() {
    local check='[^,]*'
    [ "${2:-}" = baseline ] && check=true
    echo "ref $(sed -n 's/^ *X(\([a-z0-9_]*\), '"$1"', '"$check"', .*/\1/p' "$ci_root/src/isa.h" | tr '\n' ' ')" |
        sed 's/ *$//'
}

# ci_packages PACKAGE...: .ci/lib.sh's ci_install, timed for the summary.
ci_packages() {
    local start=$SECONDS
    ci_install "$@"
    ci_install_time=$((SECONDS - start))
}

# Fused multiply-add instructions of x86 (vfmadd...), Arm (fmadd, fmsub,
# fnmadd, fnmsub, fmla, fmls), RISC-V (fmadd.s ...), POWER (fmadds ...,
# xsmadd..., xvmadd..., vmaddfp, vnmsubfp) and IBM Z (maebr, madbr, msebr,
# msdbr ..., vfma..., wfmasb ...), as objdump prints mnemonics.
ci_fma_pattern='(^|[[:space:]])(v?fn?m(add|sub)[a-z0-9.]*|fml[as][a-z0-9.]*|x[sv]n?m(add|sub)[a-z]*|vmaddfp|vnmsubfp|m[as][ed]br?|[vw]fn?m[as][a-z]*)([[:space:]]|$)'

# ci_fma_check OBJDUMP CXX [CONTROL_FLAGS]: the library must contain no fused
# multiply-add. As a control, a*b+c compiled by the same compiler without
# -ffp-contract=off must show one, so the pattern does see this target's FMA.
ci_fma_report=""
ci_fma_check() {
    local objdump=$1 cxx=$2 control_flags=${3:-}
    local lib
    lib=$(find "$ci_dir" -name 'libtarn_vector_utils.a' | head -n 1)
    [ -n "$lib" ] || { echo "no library archive in $ci_dir" >&2; return 1; }
    "$objdump" -d --no-show-raw-insn "$lib" >"$ci_out/$ci_name.objdump"
    local total fused
    total=$(grep -cE '^ +[0-9a-f]+:' "$ci_out/$ci_name.objdump" || true)
    fused=$(grep -cE "$ci_fma_pattern" "$ci_out/$ci_name.objdump" || true)
    if [ "$fused" -ne 0 ]; then
        grep -E "$ci_fma_pattern" "$ci_out/$ci_name.objdump" | head -n 20
        echo "$ci_name: $fused fused multiply-add instructions in $lib" >&2
        return 1
    fi
    # One source per target: the cross steps run side by side.
    printf 'float f(float a, float b, float c) { return a * b + c; }\n' >"$ci_out/$ci_name-fma-control.cpp"
    # shellcheck disable=SC2086
    "$cxx" -O2 $control_flags -c "$ci_out/$ci_name-fma-control.cpp" -o "$ci_out/$ci_name-fma-control.o"
    if ! "$objdump" -d --no-show-raw-insn "$ci_out/$ci_name-fma-control.o" | grep -qE "$ci_fma_pattern"; then
        echo "$ci_name: the control a*b+c shows no fused multiply-add: the check is blind" >&2
        return 1
    fi
    ci_fma_report=", no fused multiply-add in $total library instructions (control fuses)"
}

# ci_reference_digest: a native x86-64 digest program of the default build
# (its own output checked against tests/digest/expected.txt first), against
# whose dump a mismatching block is shown input by input. Built on demand,
# once: steps running side by side take turns through a lock file, and a
# step that finds it built and checked by another uses it as it is.
ci_reference=$ci_root/build-ci/digest-reference/tests/digest/tarn_vector_utils_digest
ci_reference_digest() (
    local dir=$ci_root/build-ci/digest-reference log=$ci_root/build-ci/digest-reference.log
    [ -x "$ci_reference" ] && [ -f "$dir/.checked" ] && return 0
    exec {lock}>"$ci_root/build-ci/digest-reference.lock"
    flock "$lock"
    [ -x "$ci_reference" ] && [ -f "$dir/.checked" ] && return 0
    ci_install g++ cmake make libgtest-dev libgmock-dev >/dev/null
    if ! { cmake -S "$ci_root" -B "$dir" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
            -DTARN_VECTOR_UTILS_SYSTEM_LIBM=OFF -DTARN_VECTOR_UTILS_TEST_FAULT= &&
        cmake --build "$dir" -j "$ci_jobs" --target tarn_vector_utils_digest &&
        env -u TARN_VECTOR_UTILS_ISA -u GLIBC_TUNABLES ctest --test-dir "$dir" -R '^digest$' --output-on-failure; } \
        >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "the reference digest (native default build) does not match tests/digest/expected.txt" >&2
        return 1
    fi
    touch "$dir/.checked"
)

# ci_configure_build NAME TOOLCHAIN TARGETS CMAKE_ARGS...: sets ci_dir.
ci_configure_build() {
    ci_name=$1
    local toolchain=$2 targets=$3
    shift 3
    ci_dir=$ci_out/$ci_name
    rm -rf "$ci_dir"
    local log=$ci_out/$ci_name.log
    local toolchain_args=()
    [ "$toolchain" = native ] || toolchain_args=(--toolchain "$ci_root/cmake/toolchains/$toolchain.cmake")
    if ! cmake -S "$ci_root" -B "$ci_dir" "${toolchain_args[@]}" -DTARN_VECTOR_UTILS_BUILD_TESTS=ON \
        -DTARN_VECTOR_UTILS_WERROR=ON -DTARN_VECTOR_UTILS_DIGEST_REFERENCE="$ci_reference" "$@" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "$ci_name: configure FAILED" >&2
        return 1
    fi
    # shellcheck disable=SC2086
    if ! cmake --build "$ci_dir" -j "$ci_jobs" --target $targets >>"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$ci_name: build FAILED" >&2
        return 1
    fi
}

# ci_run_tests LABEL REGEX [ISA]: ctest on the tests REGEX names, under
# TARN_VECTOR_UTILS_ISA=ISA if given; each named test must have run and
# passed. On a digest mismatch the reference build is made and the digest
# run again, to show the first differing input with both results.
ci_run_tests() {
    local label=$1 regex=$2 isa=${3:-} tlog=$ci_out/$ci_name.$1.test.log ok=1 t
    local envs=()
    [ -z "$isa" ] || envs=(TARN_VECTOR_UTILS_ISA="$isa")
    env "${envs[@]}" ctest --test-dir "$ci_dir" --output-on-failure -R "$regex" >"$tlog" 2>&1 || ok=0
    for t in $(sed -E 's/^\^\(//; s/\)\$$//; s/\|/ /g' <<<"$regex"); do
        grep -qE "Test +#[0-9]+: $t \.+ +Passed" "$tlog" && continue
        # A forced path this CPU cannot run: the digest says SKIPPED.
        [ -n "$isa" ] && grep -q "SKIPPED: $isa is not available" "$tlog" &&
            grep -qE "Test +#[0-9]+: $t \.+ *\**Skipped" "$tlog" && continue
        ok=0
    done
    if [ "$ok" -ne 1 ]; then
        if grep -qE 'Test +#[0-9]+: digest \.+\*+Failed' "$tlog" && ci_reference_digest; then
            env "${envs[@]}" ctest --test-dir "$ci_dir" --output-on-failure -R '^digest$' >>"$tlog" 2>&1 || true
        fi
        cut -c1-400 "$tlog" | grep -v '^MISMATCH' | tail -n 150
        grep -m 5 '^MISMATCH' "$tlog" || true
        echo "$ci_name: $label FAILED" >&2
        return 1
    fi
    ci_digest_time=$(grep -oE 'Test +#[0-9]+: digest \.+ +Passed +[0-9.]+ sec' "$tlog" | grep -oE '[0-9.]+ sec$' || true)
}

# ci_cell NAME TOOLCHAIN [CMAKE_ARGS...]: configure, build, test under the
# default path, then under each path of ci_paths (default "ref") forced with
# TARN_VECTOR_UTILS_ISA. A forced path is confirmed through the library's
# query by the digest and by the query's own test; a path the CPU cannot run
# is reported as skipped. ci_extra_targets: more targets to build. Sets
# ci_dir and ci_times for the summary.
ci_paths=${ci_paths:-ref}
ci_extra_targets=${ci_extra_targets:-}
ci_cell() {
    local start=$SECONDS
    ci_configure_build "$1" "$2" "tarn_vector_utils_golden tarn_vector_utils_demo tarn_vector_utils_digest \
        tarn_vector_utils_isa_check $ci_extra_targets" "${@:3}" || return 1
    local built=$SECONDS
    ci_run_tests default '^(golden_vectors|demo_output|digest|isa_default)$' || return 1
    ci_tests="golden_vectors demo_output digest (${ci_digest_time:-?})"
    local paths="" skipped="" isa
    local available
    available=$(env -u TARN_VECTOR_UTILS_ISA ctest --test-dir "$ci_dir" -V -R '^isa_default$' 2>&1 |
        grep -m1 -oE 'available: [a-z0-9 ]+' | sed 's/available: //' || true)
    ci_tests="$ci_tests; paths here: ${available:-?}"
    for isa in $ci_paths; do
        # One path only: the default run was that path already.
        [ "$available" = ref ] && [ "$isa" = ref ] && [ "$ci_paths" = ref ] && continue
        ci_run_tests "$isa" '^(golden_vectors|demo_output|digest|isa_default)$' "$isa" || return 1
        if grep -q 'SKIPPED:' "$ci_out/$ci_name.$isa.test.log"; then
            skipped="$skipped $isa"
        else
            paths="$paths $isa (${ci_digest_time:-?})"
        fi
    done
    [ -z "$paths" ] || ci_tests="$ci_tests; forced and confirmed:$paths"
    [ -z "$skipped" ] || ci_tests="$ci_tests; SKIPPED (not available here):$skipped"
    ci_times="build $((built - start))s, test $((SECONDS - built))s"
    ci_compiler=$(grep -m1 -oE 'tarn_vector_utils [0-9.]+: [^,]+' "$ci_out/$ci_name.log" | sed 's/^[^:]*: //')
}

# ci_control NAME TOOLCHAIN WHAT CMAKE_ARGS...: a deliberately wrong build
# (WHAT says how); passes only if its digest fails, and shows the first
# differing input the digest found.
ci_control_report=""
ci_control() {
    local name=$1 toolchain=$2 what=$3 start=$SECONDS saved_name=${ci_name:-} saved_dir=${ci_dir:-}
    shift 3
    ci_reference_digest || return 1
    ci_configure_build "$name" "$toolchain" tarn_vector_utils_digest "$@" || return 1
    local tlog=$ci_out/$name.control.log
    if GLIBC_TUNABLES=${ci_control_tunables:-${GLIBC_TUNABLES:-}} ctest --test-dir "$ci_dir" --output-on-failure \
        -R '^digest$' >"$tlog" 2>&1; then
        tail -n 20 "$tlog"
        echo "$name: the control ($what) PASSED the digest: the digest is blind to it" >&2
        return 1
    fi
    local blocks first
    blocks=$(grep -oE 'digest: [0-9]+ of [0-9]+ blocks differ' "$tlog" | head -n 1)
    grep -q 'first differing input' "$tlog" ||
        { tail -n 30 "$tlog"; echo "$name: the control failed without showing a differing input" >&2; return 1; }
    first=$(grep -m1 -A2 'first differing input' "$tlog" | sed 's/(.*tarn_vector_utils_digest)/(reference)/')
    echo "control $name ($what): digest fails as it must, ${blocks#digest: } ($((SECONDS - start)) s)"
    echo "$first" | sed 's/^/    /'
    ci_control_report="$ci_control_report, control $name fails"
    ci_name=$saved_name
    ci_dir=$saved_dir
}

ci_summary() {
    echo "$ci_name: $ci_tests PASS ($ci_compiler)${ci_fma_report}${ci_control_report}; install ${ci_install_time}s, $ci_times, step $((SECONDS - ci_step_start))s"
}
