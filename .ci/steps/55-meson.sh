#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Meson build (meson.build), with Debian's meson and ninja:
#  - its list of library sources is the one of CMakeLists.txt;
#  - static and shared: the library's compile commands carry the flags the
#    bits depend on (shown once to fail when one is missing), the library
#    holds no fused multiply-add, `meson test` passes (golden vectors and
#    driver output byte for byte), and the installed header, library,
#    license and pkg-config file build and run the pkg-config consumer (with
#    and without the inline forms); every header of include/ is installed;
#  - a C++11 consumer project (tests/consumers/meson) takes the library as a
#    subproject through subprojects/tarn_vector_utils, a symlink to this
#    tree, with -ffast-math -ffp-contract=fast in every project's cpp_args;
#    the consumer and the library's own tests then run with `meson test`;
#  - a 32-bit x86 cross build compiles the library with SSE2 arithmetic and
#    passes `meson test` under qemu-i386.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ meson ninja-build pkg-config python3 binutils make g++-i686-linux-gnu qemu-user

root=$PWD
out=$root/build-ci/meson
rm -rf "$out"
mkdir -p "$out"
jobs=$(nproc)
echo "meson $(meson --version), ninja $(ninja --version), $(c++ --version | head -n 1)"

echo "--- the library's sources: meson.build against CMakeLists.txt"
cmake_sources=$(awk '/^add_library\(tarn_vector_utils /,/\)/' CMakeLists.txt | grep -o 'src/[A-Za-z0-9_]*\.cpp' | sort)
meson_sources=$(grep -o "'src/[A-Za-z0-9_]*\.cpp'" meson.build | tr -d "'" | sort)
if [ "$cmake_sources" != "$meson_sources" ]; then
    echo "the source lists differ (CMakeLists.txt, then meson.build):" >&2
    diff <(echo "$cmake_sources") <(echo "$meson_sources") >&2 || true
    exit 1
fi
echo "$(echo "$cmake_sources" | wc -l) sources in both: $(echo $cmake_sources)"

# check_flags COMPILE_COMMANDS: every compile of a library source has the
# flags its bits depend on; the public layer also -mno-avx (GCC, x86-64).
check_flags() {
    python3 - "$1" <<'EOF'
import json, re, sys
bad = []
seen = 0
for entry in json.load(open(sys.argv[1])):
    src, cmd = entry["file"], entry["command"].split()
    if not re.search(r"(^|/)src/[^/]+\.cpp$", src):
        continue
    seen += 1
    need = ["-ffp-contract=off", "-fno-fast-math", "-fno-lto", "-fvisibility=hidden",
            "-DTARN_VECTOR_UTILS_BUILDING"]
    if src.endswith("src/tarn_vector_utils.cpp"):
        need.append("-mno-avx")
    missing = [f for f in need if f not in cmd]
    # The library's own flags must come after any -ffast-math / contraction
    # flag of the surrounding build, so that they win.
    for late, early in [("-fno-fast-math", "-ffast-math"), ("-ffp-contract=off", "-ffp-contract=fast")]:
        if early in cmd and late in cmd and cmd.index(late) < len(cmd) - 1 - cmd[::-1].index(early):
            missing.append(late + " after " + early)
    if missing:
        bad.append(f"{src}: {' '.join(missing)}")
if seen == 0:
    bad.append("no library source in " + sys.argv[1])
for b in bad:
    print("missing flags: " + b, file=sys.stderr)
sys.exit(1 if bad else 0)
EOF
}

for kind in static shared; do
    echo "--- $kind library (default_library=$kind)"
    build=$out/$kind
    prefix=$out/$kind-prefix
    meson setup "$build" . -Ddefault_library=$kind -Dwerror=true --prefix "$prefix" \
        --libdir lib >"$out/$kind-setup.log" || { cat "$out/$kind-setup.log"; exit 1; }
    ninja -C "$build" -j "$jobs" >"$out/$kind-build.log" || { cat "$out/$kind-build.log"; exit 1; }
    check_flags "$build/compile_commands.json"
    if [ "$kind" = static ]; then
        # The check fails when a flag is missing.
        sed 's/ -ffp-contract=off//' "$build/compile_commands.json" > "$out/broken_commands.json"
        if check_flags "$out/broken_commands.json" 2>/dev/null; then
            echo "the flag check passed compile commands without -ffp-contract=off" >&2
            exit 1
        fi
        echo "flag check: passes the build's commands, fails them without -ffp-contract=off"
        lib=$build/libtarn_vector_utils.a
    else
        lib=$build/libtarn_vector_utils.so.1.0.0
        soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
        [ "$soname" = libtarn_vector_utils.so.1 ] || { echo "SONAME '$soname'" >&2; exit 1; }
        # Every exported definition belongs to the public API.
        if nm -D --defined-only "$lib" | awk '{ print $3 }' | c++filt |
            grep -v -E '^(tarn::|std::hash<tarn::(vec[234]|quat)>::operator\(\))'; then
            echo "symbols outside the public API are exported (above)" >&2
            exit 1
        fi
        echo "SONAME $soname; exports only tarn:: and the std::hash specialisations"
    fi
    fused=$(objdump -d "$lib" | grep -cE '\bv?fn?m(add|sub)[0-9]*[ps][sd]\b' || true)
    [ "$fused" -eq 0 ] || { echo "$fused fused multiply-add instructions in $lib" >&2; exit 1; }
    wide=$(objdump -d "$lib" | grep -c '%ymm' || true)
    [ "$wide" -gt 0 ] || { echo "$lib has no AVX2 code" >&2; exit 1; }
    echo "no fused multiply-add; $wide instructions on 256-bit registers (the AVX2 twins)"
    meson test -C "$build" --print-errorlogs | grep -E '^ *[0-9]+/[0-9]+ |^Ok:|^Fail:'
    meson install -C "$build" >/dev/null
    (cd "$prefix" && find . -type f -o -type l | sort)
    # Every header of include/ is installed: the detail headers and the
    # shared kernels (detail/kernels/*.inc) too.
    for h in $(cd include && find . -name '*.h' -o -name '*.inc' | sed 's|^\./||' | sort); do
        cmp "include/$h" "$prefix/include/$h" || { echo "meson install: include/$h not shipped" >&2; exit 1; }
    done
    cmp LICENSE "$prefix/share/doc/tarn_vector_utils/LICENSE"
    cat "$prefix/lib/pkgconfig/tarn_vector_utils.pc"
    mkdir -p "$out/$kind-pc"
    static_flag=""
    [ "$kind" = static ] && static_flag=1
    PKG_CONFIG_PATH="$prefix/lib/pkgconfig" LD_LIBRARY_PATH="$prefix/lib" \
        make -s -C tests/consumers/pkg_config OUT="$out/$kind-pc" STATIC="$static_flag" run
done

for kind in static shared; do
    echo "--- subproject of a C++11 consumer ($kind; cpp_args -ffast-math -ffp-contract=fast)"
    app=$out/consumer-$kind
    mkdir -p "$app/subprojects"
    cp tests/consumers/meson/meson.build tests/consumers/consumer.cpp "$app/"
    ln -s "$root" "$app/subprojects/tarn_vector_utils"
    # force-fallback: the subproject even where a tarn_vector_utils.pc is
    # installed; the library's tests are asked for, so that `meson test` runs
    # them inside the consumer's build, with its flags.
    meson setup "$app/build" "$app" --force-fallback-for=tarn_vector_utils \
        -Ddefault_library=$kind -Dwerror=true -Dcpp_args='-ffast-math -ffp-contract=fast' \
        -Dtarn_vector_utils:tests=enabled >"$app/setup.log" || { cat "$app/setup.log"; exit 1; }
    grep -E 'Dependency tarn_vector_utils|Subproject tarn_vector_utils' "$app/setup.log"
    ninja -C "$app/build" -j "$jobs" >"$app/build.log" || { cat "$app/build.log"; exit 1; }
    check_flags "$app/build/compile_commands.json"
    python3 -c '
import json, sys
cmds = [e["command"].split() for e in json.load(open(sys.argv[1])) if e["file"].endswith("consumer.cpp")]
sys.exit(0 if cmds and all("-std=c++11" in c for c in cmds) else "the consumer was not compiled as C++11")
' "$app/build/compile_commands.json"
    "$app/build/consumer"
    meson test -C "$app/build" --print-errorlogs | grep -E '^ *[0-9]+/[0-9]+ |^Ok:|^Fail:'
done
echo "--- 32-bit x86 (cross file for g++-i686-linux-gnu, static programs run under qemu-i386)"
cat > "$out/i686.ini" <<'EOF'
[binaries]
cpp = 'i686-linux-gnu-g++'
ar = 'i686-linux-gnu-ar'
strip = 'i686-linux-gnu-strip'
exe_wrapper = 'qemu-i386'

[built-in options]
cpp_link_args = ['-static']

[host_machine]
system = 'linux'
cpu_family = 'x86'
cpu = 'i686'
endian = 'little'
EOF
meson setup "$out/i686" . --cross-file "$out/i686.ini" -Dwerror=true >"$out/i686-setup.log" ||
    { cat "$out/i686-setup.log"; exit 1; }
ninja -C "$out/i686" -j "$jobs" >"$out/i686-build.log" || { cat "$out/i686-build.log"; exit 1; }
python3 - "$out/i686/compile_commands.json" <<'EOF'
import json, re, sys
lib = [e for e in json.load(open(sys.argv[1])) if re.search(r"(^|/)src/[^/]+\.cpp$", e["file"])]
bad = [e["file"] for e in lib if not {"-msse2", "-mfpmath=sse"} <= set(e["command"].split())]
sys.exit(f"without -msse2 -mfpmath=sse: {bad}" if bad or not lib else 0)
EOF
echo "every library source compiled with -msse2 -mfpmath=sse"
meson test -C "$out/i686" --print-errorlogs | grep -E '^ *[0-9]+/[0-9]+ |^Ok:|^Fail:'
echo "meson checks passed ($SECONDS s)"
