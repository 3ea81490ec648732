# SPDX-License-Identifier: MIT
# Runs PROGRAM, then requires exit status 0 and stdout byte-identical to EXPECTED.
# EMULATOR (optional): the command that runs a cross-built PROGRAM, its words
# separated by "|". TEXT_OUTPUT=ON (Windows only): the program's standard
# output is in text mode there, so its lines end in CR LF; they are compared
# as text lines, CR LF equal to LF, and must otherwise be identical.
set(command ${PROGRAM})
if(EMULATOR)
    string(REPLACE "|" ";" command "${EMULATOR}")
    list(APPEND command ${PROGRAM})
endif()
execute_process(COMMAND ${command} OUTPUT_FILE ${ACTUAL} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    list(JOIN command " " shown)
    message(FATAL_ERROR "${shown} exited with '${status}', expected 0")
endif()
set(compare_flags "")
set(diff_flags -u)
if(TEXT_OUTPUT)
    set(compare_flags --ignore-eol)
    list(APPEND diff_flags --strip-trailing-cr)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${compare_flags} ${EXPECTED} ${ACTUAL}
    RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    execute_process(COMMAND diff ${diff_flags} ${EXPECTED} ${ACTUAL})
    message(FATAL_ERROR "output of ${PROGRAM} differs from ${EXPECTED}")
endif()
