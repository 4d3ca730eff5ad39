# cmake -DBUILD_DIR=<tree> -P CheckSearchPaths.cmake
# Every program, library and plug-in of the build tree names only real
# folders in its search path for libraries: the loader reads an empty entry
# as the current folder, so that a program started in a folder that others
# can write would load their libraries.
find_program(READELF readelf REQUIRED)
file(GLOB files ${BUILD_DIR}/bin/* ${BUILD_DIR}/bin/Plugins/*)
set(checked 0)
foreach(f ${files})
  if(IS_DIRECTORY ${f})
    continue()
  endif()
  execute_process(COMMAND ${READELF} -d ${f} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET)
  if(NOT rc EQUAL 0)
    continue()  # not an ELF file: a text file of the console's
  endif()
  math(EXPR checked "${checked} + 1")
  string(REGEX MATCHALL "(RUNPATH|RPATH)\\)[^\n]*\\[[^]\n]*\\]" entries "${out}")
  foreach(entry ${entries})
    string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" path "${entry}")
    if(path MATCHES "^:" OR path MATCHES "::" OR path MATCHES ":$")
      message(SEND_ERROR "${f}: its library search path [${path}] has an empty entry")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no program or library found in ${BUILD_DIR}/bin")
endif()
