# tessmar_library(NAME DIR EXPORT_MACRO [LINKS ...])
# A deliverable shared library built from every .cpp under DIR/src (new files
# are picked up without editing any list), with DIR/include as its public
# include folder and the export macro defined while the library is built.
function(tessmar_library name dir macro)
  cmake_parse_arguments(ARG "" "" "LINKS;EXTRA_SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c)
  if(NOT srcs AND NOT ARG_EXTRA_SOURCES)
    # A deliverable whose sources are not written yet still configures.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    set(srcs ${empty})
  endif()
  add_library(${name} SHARED ${srcs} ${ARG_EXTRA_SOURCES})
  target_include_directories(${name} PUBLIC ${dir}/include PRIVATE ${dir}/src)
  target_compile_definitions(${name} PRIVATE ${macro}_BUILDING=1)
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
endfunction()

# tessmar_tests(NAME DIR LINKS ...)
# One GoogleTest executable from every .cpp under DIR/tests, registered with CTest.
function(tessmar_tests name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${dir}/src ${dir}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TESSMAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TESSMAR_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/testdata")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "TESSMAR_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry")
endfunction()
