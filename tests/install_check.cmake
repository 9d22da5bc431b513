# Install test: installs the build into a fresh prefix, runs the installed
# program on the bundled example log and checks what it leaves behind.
#
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<src> -P tests/install_check.cmake
#
# Optional: -DCONFIG=<config> for multi-config generators, -DKEEP_TEMP=ON to
# keep the prefix and the work directory for a look after a failure.
cmake_minimum_required(VERSION 3.21)

foreach(var IN ITEMS BUILD_DIR SOURCE_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "install_check: -D${var}=<dir> is required")
  endif()
  file(REAL_PATH "${${var}}" ${var})
endforeach()

if(NOT EXISTS "${BUILD_DIR}/cmake_install.cmake")
  message(FATAL_ERROR "install_check: ${BUILD_DIR} is not a configured build directory")
endif()
set(example_log "${SOURCE_DIR}/examples/TELEMAT.LOG")
if(NOT EXISTS "${example_log}")
  message(FATAL_ERROR "install_check: example log ${example_log} is missing")
endif()

if(CMAKE_HOST_WIN32)
  set(exe_suffix ".exe")
  set(null_device "NUL")
else()
  set(exe_suffix "")
  set(null_device "/dev/null")
endif()

# Fresh directories under the build directory. The work directory's name is
# upper case and short: the program upper-cases every path it is given and
# matches it to existing names without regard to letter case.
set(temp_root "${BUILD_DIR}/install_check")
while(TRUE)
  string(RANDOM LENGTH 8 ALPHABET "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" tag)
  set(prefix "${temp_root}/P${tag}")
  set(work_dir "${temp_root}/W${tag}")
  if(NOT EXISTS "${prefix}" AND NOT EXISTS "${work_dir}")
    break()
  endif()
endwhile()
file(MAKE_DIRECTORY "${prefix}" "${work_dir}")

function(clean_up)
  if(KEEP_TEMP)
    message(STATUS "install_check: kept ${prefix} and ${work_dir}")
    return()
  endif()
  file(REMOVE_RECURSE "${prefix}" "${work_dir}")
  file(GLOB leftovers "${temp_root}/*")
  if(NOT leftovers)
    file(REMOVE_RECURSE "${temp_root}")
  endif()
endfunction()

function(fail text)
  clean_up()
  message(FATAL_ERROR "install_check: ${text}")
endfunction()

# 1. Install into the fresh prefix.
set(install_command "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
if(DEFINED CONFIG AND NOT "${CONFIG}" STREQUAL "")
  list(APPEND install_command --config "${CONFIG}")
endif()
execute_process(
  COMMAND ${install_command}
  RESULT_VARIABLE install_result
  OUTPUT_VARIABLE install_output
  ERROR_VARIABLE install_output)
if(NOT install_result EQUAL 0)
  fail("cmake --install failed (${install_result}):\n${install_output}")
endif()

set(program "${prefix}/bin/kostbuch${exe_suffix}")
set(man_page "${prefix}/share/man/man1/kostbuch.1")
foreach(installed IN ITEMS "${program}" "${man_page}")
  if(NOT EXISTS "${installed}" OR IS_DIRECTORY "${installed}")
    fail("not installed: ${installed}\n${install_output}")
  endif()
endforeach()

# 2. Run the installed program on a copy of the example log, with empty
# standard input so that every key wait ends at once.
file(COPY "${example_log}" DESTINATION "${work_dir}")
set(statement "${work_dir}/NACHWEIS.TXT")
execute_process(
  COMMAND "${program}" "/ITELEMAT.LOG" "/O${statement}"
  WORKING_DIRECTORY "${work_dir}"
  INPUT_FILE "${null_device}"
  RESULT_VARIABLE run_result
  OUTPUT_VARIABLE run_output
  ERROR_VARIABLE run_error
  TIMEOUT 120)
set(run_report "exit: ${run_result}\nstdout:\n${run_output}\nstderr:\n${run_error}")

if(NOT "${run_result}" STREQUAL "0")
  fail("the installed program did not end with exit code 0\n${run_report}")
endif()
string(FIND "${run_output}" "Fertig!" done_at)
if(done_at EQUAL -1)
  fail("the console output lacks \"Fertig!\"\n${run_report}")
endif()
if(NOT EXISTS "${statement}" OR IS_DIRECTORY "${statement}")
  fail("no statement file at ${statement}\n${run_report}")
endif()

# 3. The statement ends with the closing line and CR LF, byte for byte.
string(HEX "    Diese Statistik wurde mit KOSTBUCH Version 0.01 erstellt" closing_hex)
string(APPEND closing_hex "0d0a")
string(LENGTH "${closing_hex}" closing_hex_length)
math(EXPR closing_length "${closing_hex_length} / 2")
file(SIZE "${statement}" statement_size)
if(statement_size LESS closing_length)
  fail("the statement (${statement_size} bytes) is shorter than its closing line\n${run_report}")
endif()
math(EXPR tail_offset "${statement_size} - ${closing_length}")
file(READ "${statement}" tail_hex OFFSET ${tail_offset} LIMIT ${closing_length} HEX)
string(TOLOWER "${tail_hex}" tail_hex)
if(NOT tail_hex STREQUAL closing_hex)
  fail("the statement does not end with the closing line and CR LF\n  expected bytes: ${closing_hex}\n  found bytes:    ${tail_hex}")
endif()

clean_up()
message(STATUS "install_check: installed program wrote ${statement_size} bytes, ending with the closing line")
