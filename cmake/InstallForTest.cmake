# The first step of every install test, for scripts run with cmake -P:
# include() it with BUILD_DIR set to the build tree.
#
# tessmar_install_for_test(WORK) empties WORK and installs the build tree
# into WORK/prefix, so that a test sees the install alone, never an earlier
# one. run(COMMAND...) runs a command and stops the test when it fails,
# naming it with its output.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

function(tessmar_install_for_test work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${work}/prefix)
endfunction()
