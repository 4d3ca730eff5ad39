# cmake -DBUILD_DIR=<tree> -DPROJECT_DIR=<outside project> -P RunOutsideProject.cmake
# Installs the build tree into a fresh temporary prefix, configures and builds
# the outside project against it with find_package(Tessmar), and runs it;
# then runs the installed console on the sample survey.
include(${CMAKE_CURRENT_LIST_DIR}/InstallForTest.cmake)
set(work ${BUILD_DIR}/outside-project-test)
tessmar_install_for_test(${work})
# Only the install prefix: the outside project finds nothing of the source or
# build tree, so a header or library missing from the install fails here.
run(${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${work}/build -DCMAKE_PREFIX_PATH=${work}/prefix
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${work}/build)
# Its files, the per-user state and the registry stay in the work folder.
file(MAKE_DIRECTORY ${work}/files)
run(${CMAKE_COMMAND} -E env XDG_STATE_HOME=${work}/state XDG_CONFIG_HOME=${work}/config
    TESSMAR_REGISTRY_DIR=${work}/registry TESSMAR_JERNSERV_DIR=${work}/files
    ${work}/build/outside ${work}/files ${work}/prefix/bin/Plugins)
run(${CMAKE_COMMAND} -E env XDG_STATE_HOME=${work}/state XDG_CONFIG_HOME=${work}/config
    TESSMAR_REGISTRY_DIR=${work}/registry ${work}/build/outside_ctromak)

# The installed console finds its texts and plug-ins beside itself, and the
# plug-ins find the libraries, from any current folder.
if(EXISTS ${work}/prefix/bin/RealignConsole AND SAMPLE_SURVEY)
  execute_process(COMMAND ${work}/prefix/bin/RealignConsole ${SAMPLE_SURVEY}
                          ${work}/result.txt 0 5.0 50.0 500.0 1
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${work}/result.txt)
    message(FATAL_ERROR "the installed console wrote no result (exit ${rc}):\n${out}")
  endif()
endif()
