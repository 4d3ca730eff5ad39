# Build helpers shared by every subsystem. docs/architecture.md explains the
# folder template they expect and why each deliverable is built this way.
include(GenerateExportHeader)
include(GNUInstallDirs)

set(TESSMAR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# The fuzz build's programs and libraries find each other through $ORIGIN,
# so that a copy of its bin/ folder replays a finding on another machine.
if(TESSMAR_FUZZ)
  set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
endif()

# tessmar_deliverable(NAME
#     KIND SHARED|MODULE|PROGRAM
#     DIR <subsystem folder>            sources in DIR/src, public headers in DIR/include
#     [EXPORT_MACRO <PREFIX>]           defines <PREFIX>_API in the generated header
#     [EXPORT_HEADER <sub>/<file>.h]    where that header is included from
#     [PUBLIC_LINKS ...]                libraries the public headers need
#     [LINKS ...]                       other libraries, linked privately
#     [BUILT_IN ...]                    shared-source libraries compiled in, hidden
#     [MAIN <file>])                    a program's main(), kept out of the core
#
# Makes three targets:
#   NAME_core  static library of DIR/src, hidden visibility. Tests, benchmarks
#              and fuzz targets link it and so reach every internal routine.
#   NAME       the deliverable itself: the whole core plus nothing else, so its
#              exported face is exactly what carries the export macro.
#   Tessmar::NAME  alias of NAME.
# When DIR/exports.txt exists, the CTest test NAME.exports compares the
# deliverable's dynamic symbols with it (cmake/CheckExports.cmake).
function(tessmar_deliverable name)
  cmake_parse_arguments(A "" "KIND;DIR;EXPORT_MACRO;EXPORT_HEADER;MAIN;OUTPUT_NAME"
                        "PUBLIC_LINKS;LINKS;BUILT_IN" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/src/*.cpp ${A_DIR}/src/*.c)
  if(NOT srcs)
    # A deliverable whose sources are not written yet still configures.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    set(srcs ${empty})
  endif()

  add_library(${name}_core STATIC ${srcs})
  target_include_directories(${name}_core
    PUBLIC $<BUILD_INTERFACE:${A_DIR}/include>
           $<BUILD_INTERFACE:${TESSMAR_GENERATED_DIR}/${name}>
           $<INSTALL_INTERFACE:include>
    PRIVATE ${A_DIR}/src)
  target_link_libraries(${name}_core PUBLIC ${A_PUBLIC_LINKS} PRIVATE ${A_LINKS} ${A_BUILT_IN})

  set(whole "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_core>")
  if(A_KIND STREQUAL "PROGRAM")
    add_executable(${name} ${A_MAIN})
    target_link_libraries(${name} PRIVATE ${whole} ${A_PUBLIC_LINKS} ${A_LINKS})
  else()
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_face.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The deliverable is its core; this file only gives the target a source.\n")
    endif()
    if(A_KIND STREQUAL "MODULE")
      add_library(${name} MODULE ${stub})
      # A plug-in file is named as the host looks for it, without "lib".
      set_target_properties(${name} PROPERTIES PREFIX "")
    else()
      add_library(${name} SHARED ${stub})
    endif()
    target_link_libraries(${name} PRIVATE ${whole} ${A_LINKS} PUBLIC ${A_PUBLIC_LINKS})
    target_include_directories(${name} PUBLIC
      $<BUILD_INTERFACE:${A_DIR}/include>
      $<BUILD_INTERFACE:${TESSMAR_GENERATED_DIR}/${name}>
      $<INSTALL_INTERFACE:include>)
    # Refuse undefined symbols at link time, as the Windows linker did. Not
    # in the fuzz build: clang leaves the sanitizer runtime to the program.
    if(NOT TESSMAR_FUZZ)
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
  if(A_EXPORT_MACRO)
    if(NOT A_EXPORT_HEADER)
      message(FATAL_ERROR "tessmar_deliverable(${name}): EXPORT_MACRO needs EXPORT_HEADER")
    endif()
    # Generated for the shared target: the header gives the macro default
    # visibility whether the core is being built or used.
    generate_export_header(${name}
      BASE_NAME ${A_EXPORT_MACRO}
      EXPORT_MACRO_NAME ${A_EXPORT_MACRO}_API
      EXPORT_FILE_NAME ${TESSMAR_GENERATED_DIR}/${name}/${A_EXPORT_HEADER})
    set_property(TARGET ${name}_core PROPERTY TESSMAR_EXPORT_MACRO ${A_EXPORT_MACRO})
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_KIND STREQUAL "PROGRAM")
    add_executable(Tessmar::${name} ALIAS ${name})
  else()
    add_library(Tessmar::${name} ALIAS ${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY TESSMAR_DELIVERABLES ${name})
  set_property(TARGET ${name} PROPERTY TESSMAR_SOURCE_DIR ${A_DIR})

  if(EXISTS ${A_DIR}/exports.txt AND NOT A_KIND STREQUAL "PROGRAM" AND (TESSMAR_TESTS OR TESSMAR_FUZZ))
    add_test(NAME ${name}.exports
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DLIST=${A_DIR}/exports.txt
              -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake)
  endif()
endfunction()

# tessmar_built_in(NAME OWNER <deliverable> SOURCES ... [LINKS ...])
# Sources of the owning deliverable that other deliverables compile in: a
# static library compiled again with the owner's export macro empty, so every
# deliverable that links it keeps its own hidden copy and exports none of it.
# The owner's headers and macro are taken when the build is generated, so a
# lower layer may declare sources that a deliverable above it owns (the
# survey model, owned by Survan).
function(tessmar_built_in name)
  cmake_parse_arguments(A "" "OWNER" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  set(owner ${A_OWNER}_core)
  target_include_directories(${name} PUBLIC $<TARGET_PROPERTY:${owner},INTERFACE_INCLUDE_DIRECTORIES>)
  set(macro $<TARGET_PROPERTY:${owner},TESSMAR_EXPORT_MACRO>)
  target_compile_definitions(${name} PRIVATE $<$<BOOL:${macro}>:${macro}_STATIC_DEFINE>)
  target_link_libraries(${name} PUBLIC ${A_LINKS})
  add_library(Tessmar::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES TESSMAR_BUILT_IN TRUE TESSMAR_BUILT_IN_LINKS "${A_LINKS}")
endfunction()

# tessmar_install_built_in(NAME HEADERS <folder> [WITH ...] [LINKS ...]
#     [INTERFACE_OF <deliverable>...])
# A built-in library that a host outside the tree builds in, as the
# deliverables do, because a deliverable's public face is made of its
# classes. An install carries the headers below HEADERS (an include/ folder
# of the template) and, as the package's static library Tessmar::NAME, the
# objects of NAME, of the built-ins named by WITH and of every built-in they
# link; that library links the deliverables they link, and LINKS: what the
# deliverables that build NAME in give it besides. The installed targets of
# the deliverables INTERFACE_OF (whose public headers are made of its
# classes) link it in turn (cmake/TessmarInstall.cmake).
function(tessmar_install_built_in name)
  cmake_parse_arguments(A "" "HEADERS" "WITH;LINKS;INTERFACE_OF" ${ARGN})
  set_target_properties(${name} PROPERTIES
    TESSMAR_INSTALL_HEADERS "${A_HEADERS}"
    TESSMAR_INSTALL_WITH "${A_WITH}"
    TESSMAR_INSTALL_LINKS "${A_LINKS}"
    TESSMAR_INSTALL_INTERFACE_OF "${A_INTERFACE_OF}")
  set_property(GLOBAL APPEND PROPERTY TESSMAR_INSTALLED_BUILT_INS ${name})
endfunction()

# tessmar_test_helpers(NAME DIR [LINKS ...])
# The test helpers of one subsystem (DIR/testing: include/ and src/), shared
# by its tests, benchmarks and fuzz targets. It names the headers of what it
# uses but links none of the deliverables: each user links either the core or
# the shared library, and the helpers bind to that one copy.
function(tessmar_test_helpers name dir)
  cmake_parse_arguments(A "" "" "LINKS;HEADERS_OF" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/testing/src/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    set(scope PUBLIC)
    target_compile_definitions(${name} PRIVATE TESSMAR_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/testdata")
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${dir}/testing/include)
  foreach(t ${A_HEADERS_OF})
    target_include_directories(${name} ${scope} $<TARGET_PROPERTY:${t}_core,INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(${name} ${scope} ${A_LINKS})
endfunction()

# tessmar_tests(NAME DIR [HELPERS ...] LINKS ...)
# One GoogleTest executable from every .cpp under DIR/tests, registered with
# CTest. HELPERS (test-helper libraries) come first on the link line so that
# what they use binds to the core or library named in LINKS.
function(tessmar_tests name dir)
  cmake_parse_arguments(A "" "" "LINKS;HELPERS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(TESSMAR_TSAN)
    # Under ThreadSanitizer only the tests whose names say threads run: a
    # program that has such tests is built from the sources that name threads
    # at all. The others stay whole (that build makes none of them).
    set(thread_srcs)
    foreach(src ${srcs})
      file(STRINGS ${src} threads REGEX "Threads" LIMIT_COUNT 1)
      if(threads)
        list(APPEND thread_srcs ${src})
      endif()
    endforeach()
    if(thread_srcs)
      set(srcs ${thread_srcs})
    endif()
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${dir}/src ${dir}/tests)
  target_link_libraries(${name} PRIVATE ${A_HELPERS} ${A_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TESSMAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TESSMAR_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/testdata")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "TESSMAR_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry")
endfunction()

# tessmar_subsystem_extras(SUBSYSTEM)
# Benchmarks in bench/SUBSYSTEM/ and fuzz targets in fuzz/SUBSYSTEM/ have a
# CMakeLists.txt of their own there; this adds whichever the build asks for.
function(tessmar_subsystem_extras sub)
  if(TESSMAR_BENCH AND NOT TESSMAR_SANITIZE AND NOT TESSMAR_FUZZ AND EXISTS ${CMAKE_SOURCE_DIR}/bench/${sub}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/bench/${sub} ${CMAKE_BINARY_DIR}/bench/${sub})
  endif()
  if(TESSMAR_FUZZ AND EXISTS ${CMAKE_SOURCE_DIR}/fuzz/${sub}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/fuzz/${sub} ${CMAKE_BINARY_DIR}/fuzz/${sub})
  endif()
endfunction()

# tessmar_benchmark(NAME SOURCE LINKS ...)  -> program bench_NAME
# A benchmark that links test helpers (testsupport, <sub>_testing) is left
# out of a build that has none (TESSMAR_TESTS=OFF): the helpers' headers and
# sources exist only where the tests are built.
function(tessmar_benchmark name src)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  foreach(link ${A_LINKS})
    if(link MATCHES "^(testsupport|[A-Za-z0-9]+_testing)$" AND NOT TARGET ${link})
      message(STATUS "bench_${name} left out: it needs the test helpers ${link}")
      return()
    endif()
  endforeach()
  add_executable(bench_${name} ${src})
  # One target builds every benchmark: cmake --build <tree> --target benchmarks
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks bench_${name})
  target_link_libraries(bench_${name} PRIVATE ${A_LINKS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_${name} PRIVATE TESSMAR_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/testdata")
endfunction()

# tessmar_fuzz_target(NAME SOURCE LINKS ...)  -> libFuzzer program NAME
# (NAME starts with fuzz_; its seeds are in fuzz/corpus/NAME/). Each works in
# a scratch folder of its own (fuzz_support, fuzz/support/scratch_folder.h).
function(tessmar_fuzz_target name src)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  add_executable(${name} ${src})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE fuzz_support ${A_LINKS})
endfunction()
