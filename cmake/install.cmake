# Installation: the program, the conversion library with its headers and a
# CMake package (find_package(setxfer) gives setxfer::core), the man page,
# the examples, and a Debian package through CPack.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(setxfer_core PROPERTIES EXPORT_NAME core)
install(TARGETS setxfer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS setxfer_core EXPORT setxferTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/setxfer)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/setxfer
  FILES_MATCHING PATTERN "*.h"
  PATTERN "gen" EXCLUDE)
install(EXPORT setxferTargets NAMESPACE setxfer:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/setxfer)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/setxferConfig.cmake.in
  ${PROJECT_BINARY_DIR}/setxferConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/setxfer)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/setxferConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/setxferConfig.cmake ${PROJECT_BINARY_DIR}/setxferConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/setxfer)
install(FILES ${PROJECT_SOURCE_DIR}/docs/setxfer.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/setxfer/examples
  FILES_MATCHING PATTERN "*.dat" PATTERN "*.txt")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME setxfer)
set(CPACK_PACKAGE_VENDOR "setxfer developers")
set(CPACK_PACKAGE_CONTACT "setxfer developers <dev@setxfer.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Relay settings converter between settings files and ASPEN relay-database texts")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# A program with its runtimes linked in depends on nothing.
if(NOT SETXFER_STATIC_RUNTIME)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
