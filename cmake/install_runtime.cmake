# SPDX-License-Identifier: MIT
# The install rule of a subproject build (add_subdirectory) without the full
# install rules: a program of the parent project that links the shared
# library needs it at run time, so the parent's `cmake --install` puts the
# shared object (lib/libtarn_vector_utils.so.1 and the file it names; a DLL in
# bin) beside it. Nothing else is installed: no header, no development link
# (libtarn_vector_utils.so), import library, CMake package or pkg-config
# file. A static library is part of the parent's program and installs
# nothing.
get_target_property(_tarn_type tarn_vector_utils TYPE)
if(_tarn_type STREQUAL "SHARED_LIBRARY")
    # The import library of a DLL is for linking only: kept out of a plain
    # install (CMake would otherwise put it in the default place).
    install(TARGETS tarn_vector_utils
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" NAMELINK_SKIP
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT tarn_vector_utils_development
            EXCLUDE_FROM_ALL)
endif()
unset(_tarn_type)
