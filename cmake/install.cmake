# Install rules: header and library. The package files come with the
# packaging work.
install(TARGETS tarn_vector_utils
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES include/tarn_vector_utils.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
