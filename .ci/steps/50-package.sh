#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packaging: for a static and a shared build, install to a scratch prefix,
# check that every header of include/ is there (the detail headers the public
# one includes too), and build and run the consumers (CMake package, with and
# without the inline forms, a strict C++11 application,
# pkg-config, add_subdirectory, whose project's install must bring a shared
# library along), check the package version rules and the
# exported symbols, then build the Debian package, check that it holds its
# copyright file and the license, install it, build the
# find_package consumer against /usr and remove the package again.
set -euo pipefail
cd "$(dirname "$0")/../.."

# binutils: objdump, nm, c++filt, strip; dpkg-dev: dpkg-shlibdeps for cpack;
# file: cpack's test for ELF files. dpkg-dev and file come with a new
# machine, and ci_install leaves installed packages alone (naming dpkg-dev to
# apt-get would otherwise upgrade dpkg along with it).
. .ci/lib.sh
ci_install g++ clang cmake make pkg-config binutils dpkg-dev file

root=$PWD
out=$root/build-ci/package
rm -rf "$out"
mkdir -p "$out"
jobs=$(nproc)
export CXXFLAGS="${CXXFLAGS:--Werror}"
pkg=libtarn-vector-utils-dev
echo "compiler: $(c++ --version | head -n 1); CXXFLAGS='$CXXFLAGS'; $(cmake --version | head -n 1)"

known() { dpkg-query -W "$pkg" >/dev/null 2>&1; }
if known; then
    # Left by an earlier run that was stopped before its cleanup.
    echo "$pkg is known to dpkg from an earlier run: purging it first"
    ci_dpkg --purge "$pkg"
fi
# Whatever happens, leave the machine without the package (removed and purged).
cleanup() { if known; then ci_dpkg --purge "$pkg"; fi; }
trap cleanup EXIT
# The public header, the detail headers it includes and the kernels the
# inline forms share with the library (detail/kernels/*.inc).
mapfile -t headers < <(cd include && find . -name '*.h' -o -name '*.inc' | sed 's|^\./||' | sort)
[ "${#headers[@]}" -ge 8 ] || { echo "include/ holds ${#headers[@]} headers" >&2; exit 1; }

for kind in static shared; do
    shared=OFF
    [ "$kind" = shared ] && shared=ON
    build=$out/$kind
    prefix=$out/$kind-prefix
    echo "--- $kind library (BUILD_SHARED_LIBS=$shared)"

    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=$shared \
        -DCMAKE_INSTALL_PREFIX=/usr \
        -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
    cmake --install "$build" --prefix "$prefix" >/dev/null
    (cd "$prefix" && find . -type f -o -type l | sort)
    # Every header of include/ is installed, the detail headers the public one
    # includes among them, byte for byte.
    for h in "${headers[@]}"; do
        cmp "include/$h" "$prefix/include/$h" || { echo "cmake --install: include/$h not shipped" >&2; exit 1; }
    done
    echo "installed headers: ${headers[*]}"
    # The license travels with the library; the Debian copyright file only
    # with the package.
    cmp LICENSE "$prefix/share/doc/tarn_vector_utils/LICENSE"
    if [ -e "$prefix/share/doc/$pkg" ]; then
        echo "cmake --install put the Debian package's copyright file in the prefix" >&2
        exit 1
    fi

    echo "--- find_package consumer"
    cmake -S tests/consumers/find_package -B "$out/$kind-find" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_BUILD_TYPE=Release | grep 'tarn_vector_utils'
    cmake --build "$out/$kind-find" -j "$jobs" >/dev/null
    "$out/$kind-find/consumer"
    "$out/$kind-find/consumer_inline"

    echo "--- C++11 application (CMAKE_CXX_STANDARD 11, no extensions)"
    cmake -S tests/consumers/cxx11 -B "$out/$kind-cxx11" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_BUILD_TYPE=Release | grep 'tarn_vector_utils'
    cmake --build "$out/$kind-cxx11" -j "$jobs" >/dev/null
    "$out/$kind-cxx11/cxx11_app"
    "$out/$kind-cxx11/consumer"
    for cxx in g++ clang++; do cmake -S tests/consumers/minmax_macros -B "$out/$kind-minmax-$cxx" -DCMAKE_CXX_COMPILER=$cxx -DCMAKE_PREFIX_PATH="$prefix" >/dev/null && cmake --build "$out/$kind-minmax-$cxx" -j "$jobs" >/dev/null && "$out/$kind-minmax-$cxx/minmax_macros" || exit 1; done
    echo "--- names next to <cmath> (g++, clang++; C++11, C++17)"; bash tests/consumers/names/run.sh "$prefix" "$out/$kind-names"

    echo "--- package version rules"
    cmake -S tests/consumers/version_check -B "$out/$kind-version" -DCMAKE_PREFIX_PATH="$prefix" \
        | grep 'request'

    echo "--- build-tree package (no install)"
    cmake -S tests/consumers/find_package -B "$out/$kind-buildtree" \
        -Dtarn_vector_utils_DIR="$build" -DCMAKE_BUILD_TYPE=Release | grep 'tarn_vector_utils'
    cmake --build "$out/$kind-buildtree" -j "$jobs" >/dev/null
    "$out/$kind-buildtree/consumer"

    echo "--- pkg-config consumer"
    pcdir=$(dirname "$(find "$prefix" -name tarn_vector_utils.pc)")
    cat "$pcdir/tarn_vector_utils.pc"
    static_flag=""
    [ "$kind" = static ] && static_flag=1
    mkdir -p "$out/$kind-pc"
    PKG_CONFIG_PATH="$pcdir" make -s -C tests/consumers/pkg_config OUT="$out/$kind-pc" \
        STATIC="$static_flag" run

    echo "--- add_subdirectory consumer (application built with -ffast-math)"
    cmake -S tests/consumers/add_subdirectory -B "$out/$kind-subdir" -DBUILD_SHARED_LIBS=$shared \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$out/$kind-subdir" -j "$jobs" >/dev/null
    "$out/$kind-subdir/consumer"

    echo "--- add_subdirectory consumer installed by its project (cmake --install)"
    sub=$out/$kind-subdir
    cmake --install "$sub" --prefix "$sub-prefix" >/dev/null
    listing=$(cd "$sub-prefix" && find . -type f -o -type l | sort | xargs)
    echo "installed: $listing"
    # The application, and for a shared library the shared object alone: no
    # header, development link, CMake package or pkg-config file.
    expected="./bin/consumer"
    [ "$kind" = shared ] &&
        expected="./bin/consumer ./lib/libtarn_vector_utils.so.1 ./lib/libtarn_vector_utils.so.1.0.0"
    [ "$listing" = "$expected" ] || { echo "expected: $expected" >&2; exit 1; }
    "$sub-prefix/bin/consumer"
    if [ "$kind" = shared ]; then
        # Found through the application's RPATH, in the prefix.
        ldd "$sub-prefix/bin/consumer" | grep -F "$sub-prefix/bin/../lib/libtarn_vector_utils.so.1"
        # not_found DIR: the installed application there cannot start, for
        # want of the shared library (exit status 127).
        not_found() {
            local status=0
            ldd "$1/bin/consumer" | grep -F 'libtarn_vector_utils.so.1 => not found' ||
                { ldd "$1/bin/consumer" >&2; return 1; }
            "$1/bin/consumer" 2>/dev/null || status=$?
            [ "$status" -eq 127 ] || { echo "exit status $status, not 127" >&2; return 1; }
        }
        # The check can fail: with the library's install rule turned off the
        # application is installed alone and cannot start.
        cmake "$sub" -DTARN_VECTOR_UTILS_INSTALL_RUNTIME=OFF >/dev/null
        cmake --install "$sub" --prefix "$sub-no-library" >/dev/null
        not_found "$sub-no-library"
        echo "TARN_VECTOR_UTILS_INSTALL_RUNTIME=OFF: application installed alone, exits 127"
        # Without an RPATH the application finds the library through
        # LD_LIBRARY_PATH.
        cmake "$sub" -DTARN_VECTOR_UTILS_INSTALL_RUNTIME=ON -DCONSUMER_RPATH=OFF >/dev/null
        cmake --build "$sub" -j "$jobs" >/dev/null
        cmake --install "$sub" --prefix "$sub-no-rpath" >/dev/null
        not_found "$sub-no-rpath"
        LD_LIBRARY_PATH="$sub-no-rpath/lib" "$sub-no-rpath/bin/consumer"
    fi

    if [ "$kind" = shared ]; then
        echo "--- shared object: SONAME and exported symbols"
        so=$(find "$prefix" -name 'libtarn_vector_utils.so.1.*' -type f)
        soname=$(objdump -p "$so" | awk '$1 == "SONAME" { print $2 }')
        echo "SONAME $soname"
        [ "$soname" = libtarn_vector_utils.so.1 ]
        # Every exported definition must belong to the public API: namespace
        # tarn or the std::hash specialisations for the vector types.
        nm -D --defined-only "$so" | awk '{ print $3 }' | c++filt > "$out/exports.txt"
        echo "$(wc -l < "$out/exports.txt") exported symbols"
        if grep -v -E '^(tarn::|std::hash<tarn::(vec[234]|quat)>::operator\(\))' "$out/exports.txt"; then
            echo "symbols outside the public API are exported (above)" >&2
            exit 1
        fi
        if grep -E 'anonymous namespace' "$out/exports.txt"; then exit 1; fi
        ldd "$out/$kind-find/consumer" | grep tarn_vector_utils
    fi

    echo "--- Debian package"
    (cd "$build" && cpack -G DEB >/dev/null)
    deb=$(ls "$build"/${pkg}_*.deb)
    dpkg-deb -f "$deb" Package Version Depends
    dpkg -c "$deb" | awk '{ print $6 }' | tee "$out/$kind-deb-files.txt"
    # Debian policy: the machine-readable copyright file in the package's own
    # documentation directory; and the license installed with the library.
    for f in ./usr/share/doc/$pkg/copyright ./usr/share/doc/tarn_vector_utils/LICENSE; do
        grep -qxF "$f" "$out/$kind-deb-files.txt" || { echo "the package lacks $f" >&2; exit 1; }
    done
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/doc/$pkg/copyright" > "$out/copyright"
    head -n 1 "$out/copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
    grep -qx 'License: Expat' "$out/copyright"
    ci_dpkg -i "$deb"
    for h in "${headers[@]}"; do
        grep -qxF "./usr/include/$h" "$out/$kind-deb-files.txt" || { echo "the package lacks $h" >&2; exit 1; }
    done
    for f in /usr/include/tarn_vector_utils.h \
             /usr/lib/x86_64-linux-gnu/cmake/tarn_vector_utils/tarn_vector_utils-config.cmake \
             /usr/lib/x86_64-linux-gnu/pkgconfig/tarn_vector_utils.pc; do
        [ -f "$f" ] || { echo "missing $f" >&2; exit 1; }
    done
    # The packaged default build holds the AVX2 twins and picks them at run time.
    packaged=/usr/lib/x86_64-linux-gnu/libtarn_vector_utils.a
    [ "$kind" = shared ] && packaged=$(ls /usr/lib/x86_64-linux-gnu/libtarn_vector_utils.so.1.*)
    wide=$(objdump -d "$packaged" | grep -c '%ymm' || true)
    [ "$wide" -gt 0 ] || { echo "the packaged library has no AVX2 code" >&2; exit 1; }
    echo "packaged library: $wide instructions on 256-bit registers (the AVX2 twins)"
    cmake -S tests/consumers/find_package -B "$out/$kind-deb" -DCMAKE_BUILD_TYPE=Release \
        | grep 'tarn_vector_utils'
    cmake --build "$out/$kind-deb" -j "$jobs" >/dev/null
    "$out/$kind-deb/consumer"
    "$out/$kind-deb/consumer_inline"
    TARN_VECTOR_UTILS_ISA=ref "$out/$kind-deb/consumer"
    [ "$(pkg-config --modversion tarn_vector_utils)" = 1.0.0 ]
    ci_dpkg -r "$pkg"
    ci_dpkg --purge "$pkg"
    if [ -e /usr/include/tarn_vector_utils.h ] || [ -e /usr/include/tarn_vector_utils ] || known; then
        echo "the package left files or dpkg records behind" >&2
        exit 1
    fi
done

echo "--- absolute CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR"
abs=$out/absolute-prefix
cmake -S . -B "$out/absolute" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$abs" \
    -DCMAKE_INSTALL_LIBDIR="$abs/libraries" -DCMAKE_INSTALL_INCLUDEDIR="$abs/headers" \
    -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF >/dev/null
cmake --build "$out/absolute" -j "$jobs" >/dev/null
cmake --install "$out/absolute" >/dev/null
grep -E '^(prefix|libdir|includedir)=' "$abs/libraries/pkgconfig/tarn_vector_utils.pc"
[ "$(PKG_CONFIG_PATH="$abs/libraries/pkgconfig" pkg-config --cflags --libs tarn_vector_utils | xargs)" \
    = "-I$abs/headers -L$abs/libraries -ltarn_vector_utils" ]
mkdir -p "$out/absolute-pc"
PKG_CONFIG_PATH="$abs/libraries/pkgconfig" make -s -C tests/consumers/pkg_config OUT="$out/absolute-pc" run
cmake -S tests/consumers/find_package -B "$out/absolute-find" -DCMAKE_BUILD_TYPE=Release \
    -Dtarn_vector_utils_DIR="$abs/libraries/cmake/tarn_vector_utils" | grep 'tarn_vector_utils'
cmake --build "$out/absolute-find" -j "$jobs" >/dev/null
"$out/absolute-find/consumer"
echo "packaging checks passed ($SECONDS s)"
