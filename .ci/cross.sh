# SPDX-License-Identifier: MIT
# Shared code of the per-target CI steps (sourced, not run). A step installs
# its packages with ci_packages, then calls ci_cell, which configures with a
# toolchain file from cmake/toolchains/, builds the golden-vector program and
# the driver, runs both through the toolchain's emulator (ctest compares
# their output with tests/golden/expected.txt and tests/data/demo_expected.txt)
# and prints one summary line with the times. Any difference fails the step.

. .ci/lib.sh

ci_root=$PWD
ci_out=$ci_root/build-ci/platforms
ci_jobs=$(nproc)
ci_step_start=$SECONDS
ci_install_time=0
mkdir -p "$ci_out"

# ci_packages PACKAGE...: .ci/lib.sh's ci_install, timed for the summary.
ci_packages() {
    local start=$SECONDS
    ci_install "$@"
    ci_install_time=$((SECONDS - start))
}

# Fused multiply-add instructions of x86 (vfmadd...), Arm (fmadd, fmsub,
# fnmadd, fnmsub, fmla, fmls), RISC-V (fmadd.s ...) and POWER (fmadds ...,
# xsmadd..., xvmadd..., vmaddfp, vnmsubfp), as objdump prints mnemonics.
ci_fma_pattern='(^|[[:space:]])(v?fn?m(add|sub)[a-z0-9.]*|fml[as][a-z0-9.]*|x[sv]n?m(add|sub)[a-z]*|vmaddfp|vnmsubfp)([[:space:]]|$)'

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
    printf 'float f(float a, float b, float c) { return a * b + c; }\n' >"$ci_out/fma-control.cpp"
    # shellcheck disable=SC2086
    "$cxx" -O2 $control_flags -c "$ci_out/fma-control.cpp" -o "$ci_out/$ci_name-fma-control.o"
    if ! "$objdump" -d --no-show-raw-insn "$ci_out/$ci_name-fma-control.o" | grep -qE "$ci_fma_pattern"; then
        echo "$ci_name: the control a*b+c shows no fused multiply-add: the check is blind" >&2
        return 1
    fi
    ci_fma_report=", no fused multiply-add in $total library instructions (control fuses)"
}

# ci_cell NAME TOOLCHAIN [CMAKE_ARGS...]: configure, build, test. Sets ci_dir
# and ci_times for the summary.
ci_cell() {
    ci_name=$1
    local toolchain=$2
    shift 2
    ci_dir=$ci_out/$ci_name
    rm -rf "$ci_dir"
    local log=$ci_out/$ci_name.log start=$SECONDS
    local toolchain_args=()
    [ "$toolchain" = native ] || toolchain_args=(--toolchain "$ci_root/cmake/toolchains/$toolchain.cmake")
    if ! cmake -S "$ci_root" -B "$ci_dir" "${toolchain_args[@]}" -DTARN_VECTOR_UTILS_BUILD_TESTS=ON \
        -DTARN_VECTOR_UTILS_WERROR=ON "$@" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "$ci_name: configure FAILED" >&2
        return 1
    fi
    if ! cmake --build "$ci_dir" -j "$ci_jobs" --target tarn_vector_utils_golden tarn_vector_utils_demo \
        >>"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$ci_name: build FAILED" >&2
        return 1
    fi
    local built=$SECONDS
    # The golden vectors (also under the reference kernels alone) and the
    # driver's output; golden_vectors and demo_output must have run and
    # passed. The diff of any difference is shown.
    local tlog=$ci_out/$ci_name.test.log ok=1 t
    ctest --test-dir "$ci_dir" --output-on-failure \
        -R '^(golden_vectors|golden_vectors_reference|demo_output)$' >"$tlog" 2>&1 || ok=0
    for t in golden_vectors demo_output; do
        grep -qE "Test +#[0-9]+: $t \.+ +Passed" "$tlog" || ok=0
    done
    if [ "$ok" -ne 1 ]; then
        cut -c1-400 "$tlog" | tail -n 150
        echo "$ci_name: golden / driver output FAILED" >&2
        return 1
    fi
    ci_tests=$(grep -oE 'Test +#[0-9]+: [a-z_]+' "$tlog" | awk '{print $3}' | paste -sd ' ' -)
    ci_times="build $((built - start))s, test $((SECONDS - built))s"
    ci_compiler=$(grep -m1 -oE 'tarn_vector_utils [0-9.]+: [^,]+' "$log" | sed 's/^[^:]*: //')
}

ci_summary() {
    echo "$ci_name: $ci_tests PASS ($ci_compiler)${ci_fma_report}; install ${ci_install_time}s, $ci_times, step $((SECONDS - ci_step_start))s"
}
