# Installation in two parts, which are also the two Debian packages:
#   runtime      the program, its man page, the examples and setxfer-trelay
#                (a TRELAY text from an own-layout one);
#   development  the public header, the static and the shared library, the
#                CMake package (find_package(setxfer) gives setxfer::setxfer)
#                and the pkg-config file.
# The shared library's runtime file (libsetxfer.so.N) goes with the
# development package too: the program is linked statically and needs none.
include(CMakePackageConfigHelpers)

# On Windows one ZIP holds both parts: the programs (setxfer.exe and the
# tools setxfer-gen.exe and setxfer-trelay.exe), the README and the manual as
# plain text at its top, the examples in examples\, and the static library
# for MinGW users in include\ and lib\.
set(SETXFER_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/setxfer)

if(WIN32)
  install(TARGETS setxfer setxfer-gen setxfer-trelay RUNTIME DESTINATION . COMPONENT runtime)
  find_program(SETXFER_GROFF groff REQUIRED)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/setxfer-manual.txt
    COMMAND sh -c "'${SETXFER_GROFF}' -man -Tutf8 -P-cbou \"$0\" > \"$1\""
            ${PROJECT_SOURCE_DIR}/docs/setxfer.1 ${PROJECT_BINARY_DIR}/setxfer-manual.txt
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/setxfer.1
    COMMENT "The manual as plain text"
    VERBATIM)
  add_custom_target(setxfer-manual ALL DEPENDS ${PROJECT_BINARY_DIR}/setxfer-manual.txt)
  install(FILES ${PROJECT_BINARY_DIR}/setxfer-manual.txt DESTINATION . COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt COMPONENT runtime)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
    COMPONENT runtime FILES_MATCHING PATTERN "*.dat" PATTERN "*.txt")
else()
  install(TARGETS setxfer setxfer-trelay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/setxfer.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/setxfer/examples
    COMPONENT runtime FILES_MATCHING PATTERN "*.dat" PATTERN "*.txt")
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/setxfer DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)
foreach(kind IN LISTS SETXFER_LIBRARY_KINDS)
  string(TOLOWER ${kind} k)
  install(TARGETS setxfer_${k} EXPORT setxfer-${k}-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT development)
  install(EXPORT setxfer-${k}-targets NAMESPACE setxfer:: DESTINATION ${SETXFER_CMAKE_DIR}
    COMPONENT development)
endforeach()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/setxferConfig.cmake.in
  ${PROJECT_BINARY_DIR}/setxferConfig.cmake
  INSTALL_DESTINATION ${SETXFER_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/setxferConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/setxferConfig.cmake ${PROJECT_BINARY_DIR}/setxferConfigVersion.cmake
  DESTINATION ${SETXFER_CMAKE_DIR} COMPONENT development)

# pkg-config: `pkg-config --cflags --libs setxfer` gives the static library,
# as find_package does by default, so that a program so built runs from any
# prefix; `setxfer-shared` gives the shared one. The prefix is found from the
# file's own place, so that an install moved elsewhere still works.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(SETXFER_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(SETXFER_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(SETXFER_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH SETXFER_PC_UP "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
  string(REGEX REPLACE "/$" "" SETXFER_PC_UP "${SETXFER_PC_UP}")
  set(SETXFER_PC_PREFIX "\${pcfiledir}/${SETXFER_PC_UP}")
  set(SETXFER_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(SETXFER_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
foreach(pc setxfer setxfer-shared)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT development)
endforeach()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME setxfer)
  set(CPACK_PACKAGE_VENDOR "setxfer developers")
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

# Debian packages, one per part: setxfer and libsetxfer-dev. Each
# description's first line is its summary.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME setxfer)
set(CPACK_PACKAGE_VENDOR "setxfer developers")
set(CPACK_PACKAGE_CONTACT "setxfer developers <dev@setxfer.local>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The shared library needs the C and C++ runtimes; a program with them
# linked in needs nothing.
set(SETXFER_RUNTIME_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${SETXFER_RUNTIME_DEPENDS}")
if(NOT SETXFER_STATIC_RUNTIME)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${SETXFER_RUNTIME_DEPENDS}")
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME setxfer)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libsetxfer-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "Relay settings converter between settings files and ASPEN relay-database texts\nThe setxfer program, its manual page and two example settings files.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "Relay settings conversion library: development files\nThe setxfer C++ library, static and shared, its header, its CMake package\nand its pkg-config file.")
include(CPack)
