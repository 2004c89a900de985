# What `cmake --install` puts where: the program in bin; the plug-in (library and property list) and the
# host's application folder (the extension event library, under both names the plug-in looks for) under
# lib/curvicraft. The program finds both folders from its own location, so an installation runs from any
# folder and without the build tree, and can be moved as a whole. Tests, benchmarks and fuzz targets are
# not installed.
include(GNUInstallDirs)

set(CURVICRAFT_INSTALL_PLUGINS_DIR ${CMAKE_INSTALL_LIBDIR}/curvicraft/plugins)
set(CURVICRAFT_INSTALL_APP_DIR ${CMAKE_INSTALL_LIBDIR}/curvicraft/app)

install(TARGETS curvicraft RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Curvicraft LIBRARY DESTINATION ${CURVICRAFT_INSTALL_PLUGINS_DIR}/Curvicraft)
install(FILES ${CMAKE_BINARY_DIR}/plugins/Curvicraft/PiPL.xml DESTINATION ${CURVICRAFT_INSTALL_PLUGINS_DIR}/Curvicraft)
install(TARGETS plugplug_full LIBRARY DESTINATION ${CURVICRAFT_INSTALL_APP_DIR})
install(FILES $<TARGET_FILE:plugplug_full> DESTINATION ${CURVICRAFT_INSTALL_APP_DIR} RENAME PlugPlug.dll)

# The host looks for the installed folders relative to the folder of the running executable.
file(RELATIVE_PATH plugins_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/curvicraft/plugins)
file(RELATIVE_PATH app_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/curvicraft/app)
target_compile_definitions(minihost PRIVATE
  CURVICRAFT_INSTALLED_PLUGINS_DIR="${plugins_from_bin}"
  CURVICRAFT_INSTALLED_APP_DIR="${app_from_bin}")

if(CURVICRAFT_TESTS)
  # Installs into a fresh prefix, moves the installation, and runs the installed program from another
  # folder: it rounds the example logos and lists the plug-in's tools from its own installed plug-in.
  add_test(NAME install
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -DWORK=${CMAKE_BINARY_DIR}/install-test -DBINDIR=${CMAKE_INSTALL_BINDIR}
            -DPLUGINS_DIR=${CURVICRAFT_INSTALL_PLUGINS_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/InstallTest.cmake)
  set_tests_properties(install PROPERTIES TIMEOUT 300)
endif()
