# `cmake --install` gives an SDK: the five public headers and the version
# header, the static libraries, the robot and gamepad plug-ins, the programs,
# the tools, the examples, the licences, with the CMake package
# QuiverFamily (imported targets QuiverFamily::hatch, ::quiver, ...) and one
# pkg-config file per library. Internal and test targets are not installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(FILES ambit/include/ambit.h hatch/include/hatch.h opal/include/opal.h quiver/include/quiver.h
              parcel/include/parcel.h ${PROJECT_BINARY_DIR}/include/quiver_family_version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# `hatch` holds the bindings this build chose; in a build without a window system it is the fake.
get_target_property(hatch_installed hatch ALIASED_TARGET)
if(NOT hatch_installed)
  set(hatch_installed hatch)
endif()
set_target_properties(${hatch_installed} PROPERTIES EXPORT_NAME hatch)
install(TARGETS ambit_headers hatch_headers opal_gl opal_headers quiver_headers parcel_headers
                ambit ${hatch_installed} opal quiver parcel
        EXPORT QuiverFamilyTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(QUIVER_FAMILY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QuiverFamily)
install(EXPORT QuiverFamilyTargets NAMESPACE QuiverFamily:: DESTINATION ${QUIVER_FAMILY_CMAKE_DIR})

set(QUIVER_FAMILY_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/quiver_family/plugins)
if(HATCH_WINDOW_SYSTEM STREQUAL "linux")
  set(QUIVER_FAMILY_LINUX ON)
else()
  set(QUIVER_FAMILY_LINUX OFF)
endif()
configure_package_config_file(cmake/QuiverFamilyConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QuiverFamilyConfig.cmake
  INSTALL_DESTINATION ${QUIVER_FAMILY_CMAKE_DIR}
  PATH_VARS QUIVER_FAMILY_PLUGIN_DIR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QuiverFamilyConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QuiverFamilyConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QuiverFamilyConfigVersion.cmake
        DESTINATION ${QUIVER_FAMILY_CMAKE_DIR})

# pkg-config: name, what it needs, its own library (empty for none).
function(quiver_family_pkg_config name description requires libs)
  set(PC_NAME ${name})
  set(PC_DESCRIPTION "${description}")
  set(PC_REQUIRES "${requires}")
  set(PC_LIBS "${libs}")
  file(RELATIVE_PATH PC_UP /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)  # the prefix from the .pc
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quiver_family.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
set(dl_flag "")
if(CMAKE_DL_LIBS)
  set(dl_flag "-l${CMAKE_DL_LIBS}")
endif()
quiver_family_pkg_config(ambit "Support: dynamic libraries, directories, threads, math" ""
                         "-lambit ${dl_flag} -pthread -lstdc++ -lm")
if(QUIVER_FAMILY_LINUX)
  set(hatch_requires
      "ambit, x11, xi, xrandr, xext, opengl, glx, wayland-client, wayland-egl, wayland-cursor, egl, xkbcommon, libdecor-0")
else()
  set(hatch_requires "ambit")
endif()
quiver_family_pkg_config(hatch "Platform layer: window, GL context, input record, frame loop, plug-ins"
                         "${hatch_requires}" "-lhatch")
quiver_family_pkg_config(opal "Renderer: shaders, matrix stack, vertex pools, primitives"
                         "ambit, opengl" "-lopal")
quiver_family_pkg_config(quiver "Immediate-mode 3D UI toolkit; link a hatch binding beside it"
                         "opal" "-lquiver")
quiver_family_pkg_config(parcel "Typed streams to files and sockets" "ambit" "-lparcel")

install(FILES LICENSE CHANGELOG.md quiver/data/font_licence.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(TARGETS robot LIBRARY DESTINATION ${QUIVER_FAMILY_PLUGIN_DIR})
install(FILES plugins/robot/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/robot)

set(installed_tools hatch_events quiver_translation_ids quiver_font_generator)
if(PROJECT_DISPLAY)
  list(APPEND installed_tools quiver_contact_sheet)
endif()
install(TARGETS ${installed_tools} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The programs (they look for their files in the working directory).
foreach(program manipulator_demo layout_editor platform_test widget_gallery)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The examples, to be copied and built against this prefix.
install(FILES examples/README.md examples/CMakeLists.txt examples/Makefile examples/first_program.c
              examples/first_program.cpp examples/hello_plugin.c
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quiver_family/examples)

# The gamepad plug-in and its sample session.
if(TARGET gamepad_sample)
  install(TARGETS gamepad LIBRARY DESTINATION ${QUIVER_FAMILY_PLUGIN_DIR})
  install(FILES ${PROJECT_BINARY_DIR}/plugins/gamepad/sample_session.bin
          DESTINATION ${CMAKE_INSTALL_DATADIR}/quiver_family/gamepad)
endif()
