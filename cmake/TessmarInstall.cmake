# Install rules and the CMake package of the deliverables: another CMake
# project finds the installed tree with find_package(Tessmar) and links
# Tessmar::Basetypes and the rest. Programs and plug-ins go to bin/ (plug-ins
# in bin/Plugins/, where the console looks for them).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(deliverables GLOBAL PROPERTY TESSMAR_DELIVERABLES)
foreach(name ${deliverables})
  get_target_property(kind ${name} TYPE)
  get_target_property(dir ${name} TESSMAR_SOURCE_DIR)
  if(kind STREQUAL "MODULE_LIBRARY")
    # A plug-in finds the libraries from bin/Plugins/: installed in lib/, in
    # the build tree in bin/ itself.
    set_target_properties(${name} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN/../../${CMAKE_INSTALL_LIBDIR};$ORIGIN/..")
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR}/Plugins)
    # A host outside the tree loads the plug-in through the interface that
    # it names publicly (plugins/zpplugin.h): install those headers.
    get_target_property(interfaces ${name} INTERFACE_LINK_LIBRARIES)
    foreach(interface ${interfaces})
      if(TARGET ${interface})
        get_target_property(interface_kind ${interface} TYPE)
        if(interface_kind STREQUAL "INTERFACE_LIBRARY")
          get_target_property(interface_dirs ${interface} INTERFACE_INCLUDE_DIRECTORIES)
          foreach(interface_dir ${interface_dirs})
            install(DIRECTORY ${interface_dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
          endforeach()
        endif()
      endif()
    endforeach()
    continue()
  endif()
  # Installed libraries find each other beside themselves, and so do those
  # of the build tree, all in bin/. A deliverable is built with the search
  # path it is installed with: to rewrite it in place on installing, CMake
  # would end the build tree's with an empty entry, which the loader reads as
  # the current folder, so that a program started in a folder that others
  # can write would load their libraries.
  set_target_properties(${name} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN;$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS ${name} EXPORT TessmarTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT kind STREQUAL "EXECUTABLE")
    if(EXISTS ${dir}/include)
      install(DIRECTORY ${dir}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    endif()
    if(EXISTS ${TESSMAR_GENERATED_DIR}/${name})
      install(DIRECTORY ${TESSMAR_GENERATED_DIR}/${name}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    endif()
  endif()
endforeach()

# The built-in libraries that a host builds in (tessmar_install_built_in):
# one static library each of the objects the deliverables build in (none
# compiled again), so that the host's copy is theirs, linking only installed
# deliverables. The objects are position independent, as all of the build's.
get_property(installed_built_ins GLOBAL PROPERTY TESSMAR_INSTALLED_BUILT_INS)
foreach(name ${installed_built_ins})
  get_target_property(with ${name} TESSMAR_INSTALL_WITH)
  get_target_property(extra_links ${name} TESSMAR_INSTALL_LINKS)
  get_target_property(headers ${name} TESSMAR_INSTALL_HEADERS)
  get_target_property(interface_of ${name} TESSMAR_INSTALL_INTERFACE_OF)
  # The built-ins it and WITH link, to the end: their objects; every other
  # library they link is a deliverable, which the host links.
  set(pending ${name} ${with})
  set(seen)
  set(objects)
  set(links)
  while(pending)
    list(POP_FRONT pending lib)
    if(TARGET ${lib})
      get_target_property(aliased ${lib} ALIASED_TARGET)
      if(aliased)
        set(lib ${aliased})
      endif()
    endif()
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(TARGET ${lib})
      get_target_property(built_in ${lib} TESSMAR_BUILT_IN)
    else()
      set(built_in FALSE)
    endif()
    if(built_in)
      list(APPEND objects $<TARGET_OBJECTS:${lib}>)
      get_target_property(lib_links ${lib} TESSMAR_BUILT_IN_LINKS)
      list(APPEND pending ${lib_links})
    else()
      list(APPEND links ${lib})
    endif()
  endwhile()
  add_library(${name}_installed STATIC ${objects})
  set_target_properties(${name}_installed PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME tessmar_${name})
  target_include_directories(${name}_installed INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name}_installed INTERFACE ${links} ${extra_links})
  install(TARGETS ${name}_installed EXPORT TessmarTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY ${headers}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  # In the build tree the deliverable's users link the built-in themselves.
  foreach(deliverable ${interface_of})
    target_link_libraries(${deliverable} INTERFACE $<INSTALL_INTERFACE:${name}_installed>)
  endforeach()
endforeach()

install(EXPORT TessmarTargets NAMESPACE Tessmar:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tessmar)
file(WRITE ${CMAKE_BINARY_DIR}/TessmarConfig.cmake.in
  "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/TessmarTargets.cmake\")\n")
configure_package_config_file(${CMAKE_BINARY_DIR}/TessmarConfig.cmake.in
  ${CMAKE_BINARY_DIR}/TessmarConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tessmar)
install(FILES ${CMAKE_BINARY_DIR}/TessmarConfig.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tessmar)

# An outside project configured and built against an install in a temporary
# prefix, and every installed header compiled on its own against such an
# install. Not under the sanitizers: both are built without them.
if(TESSMAR_TESTS AND NOT TESSMAR_SANITIZE)
  add_test(NAME install.outside_project
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DPROJECT_DIR=${CMAKE_SOURCE_DIR}/cmake/outside_project
            -DSAMPLE_SURVEY=${CMAKE_SOURCE_DIR}/testdata/sample/survey.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/RunOutsideProject.cmake)
  # One compiler per processor; CTest keeps those processors for it.
  cmake_host_system_information(RESULT header_jobs QUERY NUMBER_OF_LOGICAL_CORES)
  add_test(NAME install.headers
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCXX=${CMAKE_CXX_COMPILER}
            -DJOBS=${header_jobs} -P ${CMAKE_SOURCE_DIR}/cmake/CheckInstalledHeaders.cmake)
  set_tests_properties(install.headers PROPERTIES PROCESSORS ${header_jobs})
endif()
if(TESSMAR_TESTS)
  add_test(NAME build.library_search_paths
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckSearchPaths.cmake)
endif()
