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
    # A plug-in finds the libraries from bin/Plugins/.
    set_target_properties(${name} PROPERTIES
      INSTALL_RPATH "$ORIGIN/../../${CMAKE_INSTALL_LIBDIR}")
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
  # Installed libraries find each other beside themselves.
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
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

install(EXPORT TessmarTargets NAMESPACE Tessmar:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tessmar)
file(WRITE ${CMAKE_BINARY_DIR}/TessmarConfig.cmake.in
  "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/TessmarTargets.cmake\")\n")
configure_package_config_file(${CMAKE_BINARY_DIR}/TessmarConfig.cmake.in
  ${CMAKE_BINARY_DIR}/TessmarConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tessmar)
install(FILES ${CMAKE_BINARY_DIR}/TessmarConfig.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tessmar)

# An outside project configured and built against an install in a temporary
# prefix. Not under the sanitizers: the outside project is built without them.
if(TESSMAR_TESTS AND NOT TESSMAR_SANITIZE)
  add_test(NAME install.outside_project
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DPROJECT_DIR=${CMAKE_SOURCE_DIR}/cmake/outside_project
            -DSAMPLE_SURVEY=${CMAKE_SOURCE_DIR}/testdata/sample/survey.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/RunOutsideProject.cmake)
endif()
