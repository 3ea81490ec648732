# SPDX-License-Identifier: MIT
# Debian package of the installed files (header, library, CMake package,
# pkg-config file, license and changes) and its copyright file:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build-release && cd build-release && cpack -G DEB
# The package installs under CMAKE_INSTALL_PREFIX, so the paths recorded in
# tarn_vector_utils.pc stay true; /usr gives the usual Debian layout
# (/usr/include, /usr/lib/<multiarch>/...).
set(TARN_VECTOR_UTILS_PACKAGE_MAINTAINER "tarn_vector_utils developers <tarn-vector-utils@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

# The machine-readable copyright file Debian policy asks of every package, in
# the package's own documentation directory. Only the package gets it: it sits
# in a component of its own that a plain `cmake --install` leaves out, and
# CPack installs both the default installation and that component.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/debian/copyright"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/libtarn-vector-utils-dev"
    COMPONENT debian_copyright EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian_copyright;/")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "libtarn-vector-utils-dev")
set(CPACK_PACKAGE_VENDOR "tarn")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${TARN_VECTOR_UTILS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")

if(BUILD_SHARED_LIBS)
    set(tarn_deb_kind "shared library (libtarn_vector_utils.so.${PROJECT_VERSION_MAJOR})")
else()
    set(tarn_deb_kind "static library (libtarn_vector_utils.a)")
endif()
# CPack puts the summary line first; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"tarn_vector_utils offers vec2, vec3, vec4, mat3 and mat4 and the builders of
a rendering pipeline (translation, scaling, rotations, lookAt, perspective,
frustum, ortho). Results are bit-exact across compilers and flags. Matrices
are column-major by default, ready for glUniformMatrix4fv.

This package holds the header, the ${tarn_deb_kind},
the CMake package (find_package(tarn_vector_utils)) and a pkg-config file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "libdevel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARN_VECTOR_UTILS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The header needs a C++17 standard library to compile against.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libstdc++-12-dev | libstdc++-dev")
# Strips the shared object (static archives are left alone).
set(CPACK_STRIP_FILES ON)
if(BUILD_SHARED_LIBS)
    # Runtime dependencies (libstdc++6, libgcc-s1, ...) from dpkg-shlibdeps.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # A shlibs file for packages built against this one, and the ldconfig
    # trigger (rather than maintainer scripts calling ldconfig).
    set(tarn_deb_control "${PROJECT_BINARY_DIR}/debian-control")
    file(WRITE "${tarn_deb_control}/shlibs"
        "libtarn_vector_utils ${PROJECT_VERSION_MAJOR} ${CPACK_PACKAGE_NAME} (>= ${PROJECT_VERSION})\n")
    file(WRITE "${tarn_deb_control}/triggers" "activate-noawait ldconfig\n")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${tarn_deb_control}/shlibs;${tarn_deb_control}/triggers")
endif()

include(CPack)
