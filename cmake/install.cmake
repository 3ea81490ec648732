# SPDX-License-Identifier: MIT
# Install rules, the CMake package (config, version, targets), a build-tree
# export and the pkg-config file. Included by the top level when
# TARN_VECTOR_UTILS_INSTALL is on (the default when this is the top project).
include(CMakePackageConfigHelpers)

set(TARN_VECTOR_UTILS_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/tarn_vector_utils"
    CACHE STRING "Where the CMake package files go (relative to the prefix, or absolute)")
set(TARN_VECTOR_UTILS_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig"
    CACHE STRING "Where tarn_vector_utils.pc goes (relative to the prefix, or absolute)")
mark_as_advanced(TARN_VECTOR_UTILS_INSTALL_CMAKEDIR TARN_VECTOR_UTILS_INSTALL_PKGCONFIGDIR)

# Consumers see the target as tarn::vector_utils, the same name the alias
# gives to an add_subdirectory build.
set_target_properties(tarn_vector_utils PROPERTIES EXPORT_NAME vector_utils)

install(TARGETS tarn_vector_utils
    EXPORT tarn_vector_utils-targets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The header and the detail headers it includes (tarn_vector_utils/detail/),
# with the kernels the inline forms share with the library
# (tarn_vector_utils/detail/kernels/*.inc).
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
    FILES_MATCHING PATTERN "*.h" PATTERN "*.inc")
# The MIT license asks that its text travel with every copy, so it is
# installed next to the changes (share/doc/tarn_vector_utils/).
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/tarn_vector_utils")

install(EXPORT tarn_vector_utils-targets
    NAMESPACE tarn::
    FILE tarn_vector_utils-targets.cmake
    DESTINATION "${TARN_VECTOR_UTILS_INSTALL_CMAKEDIR}")

configure_package_config_file(
    "${CMAKE_CURRENT_LIST_DIR}/tarn_vector_utils-config.cmake.in"
    "${PROJECT_BINARY_DIR}/tarn_vector_utils-config.cmake"
    INSTALL_DESTINATION "${TARN_VECTOR_UTILS_INSTALL_CMAKEDIR}")
# 1.x accepts any request for 1.y with y <= x; 2.0 would not satisfy 1.0.
write_basic_package_version_file(
    "${PROJECT_BINARY_DIR}/tarn_vector_utils-config-version.cmake"
    VERSION "${PROJECT_VERSION}"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/tarn_vector_utils-config.cmake"
    "${PROJECT_BINARY_DIR}/tarn_vector_utils-config-version.cmake"
    DESTINATION "${TARN_VECTOR_UTILS_INSTALL_CMAKEDIR}")

# Build-tree package: find_package(tarn_vector_utils) with
# tarn_vector_utils_DIR set to this build directory works without installing.
export(EXPORT tarn_vector_utils-targets
    NAMESPACE tarn::
    FILE "${PROJECT_BINARY_DIR}/tarn_vector_utils-targets.cmake")

# pkg-config. The prefix is written at install time, so that
# `cmake --install --prefix`, DESTDIR and cpack all give a .pc that points at
# the files where they land. The directories may be given absolute; they are
# kept as they are then, and taken relative to ${prefix} otherwise.
foreach(kind IN ITEMS LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
        set(tarn_pc_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
        set(tarn_pc_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
endforeach()
if(BUILD_SHARED_LIBS)
    set(tarn_pc_CFLAGS_EXTRA " -DTARN_VECTOR_UTILS_SHARED")
    set(tarn_pc_LIBS_PRIVATE "")
else()
    set(tarn_pc_CFLAGS_EXTRA "")
    # A static archive leaves its own dependencies to the final link.
    set(tarn_pc_LIBS_PRIVATE "Libs.private: -lstdc++ -lm\n")
endif()
# Left for the install step to fill in.
set(tarn_pc_PREFIX "@tarn_pc_PREFIX@")
configure_file("${CMAKE_CURRENT_LIST_DIR}/tarn_vector_utils.pc.in"
    "${PROJECT_BINARY_DIR}/pkgconfig/tarn_vector_utils.pc.in" @ONLY)
install(CODE "
    set(tarn_pc_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/tarn_vector_utils.pc.in\"
        \"${PROJECT_BINARY_DIR}/pkgconfig/tarn_vector_utils.pc\" @ONLY)")
install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/tarn_vector_utils.pc"
    DESTINATION "${TARN_VECTOR_UTILS_INSTALL_PKGCONFIGDIR}")
