# cmake -DBUILD_DIR=<tree> -DCXX=<C++ compiler> [-DJOBS=<n>] -P CheckInstalledHeaders.cmake
# Installs the build tree into a fresh temporary prefix and compiles every
# installed header on its own, as a host's first include of it: a
# translation unit that includes only that header, C++20, with the install's
# include folder as the only include path beside the compiler's own. A public
# header that needs one the install does not carry fails here, by name.
# Syntax only (nothing is generated), JOBS compilers side by side (default:
# one per processor).
include(${CMAKE_CURRENT_LIST_DIR}/InstallForTest.cmake)
set(work ${BUILD_DIR}/installed-headers-test)
tessmar_install_for_test(${work})
set(include_dir ${work}/prefix/include)
if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()

file(GLOB_RECURSE headers RELATIVE ${include_dir} ${include_dir}/*.h)
list(SORT headers)
list(LENGTH headers count)
if(count EQUAL 0)
  message(FATAL_ERROR "the install carries no headers (${include_dir})")
endif()
set(compile ${CXX} -std=c++20 -fsyntax-only -I${include_dir})
set(units)
foreach(header ${headers})
  string(MAKE_C_IDENTIFIER ${header} unit)
  set(unit ${work}/units/${unit}.cpp)
  file(WRITE ${unit} "#include <${header}>\n")
  list(APPEND units ${unit})
endforeach()

# The compilers of one batch run side by side as the commands of one
# execute_process (a pipeline of which none reads its input); each one's
# result says whether its header compiled.
set(failed)
set(first 0)
while(first LESS count)
  math(EXPR last "${first} + ${JOBS} - 1")
  if(last GREATER_EQUAL count)
    math(EXPR last "${count} - 1")
  endif()
  set(pipeline)
  foreach(i RANGE ${first} ${last})
    list(GET units ${i} unit)
    list(APPEND pipeline COMMAND ${compile} ${unit})
  endforeach()
  execute_process(${pipeline} RESULTS_VARIABLE results OUTPUT_QUIET ERROR_QUIET)
  foreach(i RANGE ${first} ${last})
    math(EXPR k "${i} - ${first}")
    list(GET results ${k} result)
    if(NOT result EQUAL 0)
      list(GET headers ${i} header)
      list(APPEND failed ${header})
    endif()
  endforeach()
  math(EXPR first "${last} + 1")
endwhile()

if(failed)
  # Each failure again on its own, for its messages unmixed with the others'.
  set(report)
  foreach(header ${failed})
    list(FIND headers ${header} i)
    list(GET units ${i} unit)
    execute_process(COMMAND ${compile} ${unit} OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(APPEND report "\n=== ${header}\n${out}${err}")
  endforeach()
  message("${report}")
  list(LENGTH failed failures)
  list(JOIN failed "\n  " names)
  message(FATAL_ERROR "${failures} of ${count} installed headers do not compile on their own "
                      "against the install (${include_dir}):\n  ${names}")
endif()
message(STATUS "${count} installed headers compile on their own")
