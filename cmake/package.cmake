# Installing like a desktop program: the tools beside the simulator, a menu entry with an icon
# drawn by the program's own graphics, manual pages, and the Debian package CPack builds.

# The icon is a piece of the live diagram: a host tool runs the simulator headless on the
# compiled railway data and cuts a square out of the screen.
add_executable(stavadlo-icon tools/icon/main.cpp)
target_link_libraries(stavadlo-icon PRIVATE stavadlo_backends)
set(STAVADLO_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(STAVADLO_ICON_SIZES 48x48 96x96 192x192)
list(TRANSFORM STAVADLO_ICON_SIZES APPEND /stavadlo.png OUTPUT_VARIABLE _stavadlo_icons)
list(TRANSFORM _stavadlo_icons PREPEND ${STAVADLO_ICON_DIR}/)
add_custom_command(
  OUTPUT ${_stavadlo_icons}
  COMMAND stavadlo-icon ${STAVADLO_DATA_OUT} ${CMAKE_CURRENT_BINARY_DIR}/icon-run ${STAVADLO_ICON_DIR}
  DEPENDS stavadlo-icon ${STAVADLO_DATA_OUTPUTS}
  COMMENT "Drawing the icon"
  VERBATIM)
add_custom_target(stavadlo_icons ALL DEPENDS ${_stavadlo_icons})
# The data files are another target's outputs: without the order, Makefiles would compile
# them a second time, in parallel with that target.
add_dependencies(stavadlo_icons railway_data)
foreach(_size IN LISTS STAVADLO_ICON_SIZES)
  install(FILES ${STAVADLO_ICON_DIR}/${_size}/stavadlo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}/apps)
endforeach()

install(TARGETS stavadlo-day RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/stavadlo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The Debian package: one binary package, its dependencies found by dpkg-shlibdeps from the
# libraries the programs are linked with.
set(STAVADLO_PACKAGE_MAINTAINER "Elektronicke stavadlo developers <stavadlo@example.org>"
  CACHE STRING "The Maintainer field of the Debian package and its changelog")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stavadlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "training simulator of a remote-controlled railway interlocking")
set(CPACK_PACKAGE_DESCRIPTION
  "Elektronicke stavadlo simulates, in real time, the electronic interlocking\n"
  "of a narrow-gauge mountain electric railway: nine stations and two depots\n"
  "on a main line with a branch and a cog railway, all worked from one traffic\n"
  "control centre. The dispatcher sets routes with the mouse on a 640 x 480,\n"
  "16-colour track diagram and watches the trains of the 2001/2002 timetable\n"
  "run. It also runs without a window, driven by a script, and comes with a\n"
  "punctuality report of a run (stavadlo-report) and a runner of whole\n"
  "simulated days (stavadlo-day).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(STAVADLO_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})  # for the changelog
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STAVADLO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Directories 0755 and files as installed, whatever the umask of the one who builds.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Dates in the manual pages and the changelog: the build's, or SOURCE_DATE_EPOCH's when set, so
# that a package built again from the same sources is the same.
string(TIMESTAMP STAVADLO_MAN_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP STAVADLO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

# Manual pages and the changelog are installed gzipped, as Debian has them.
find_program(STAVADLO_GZIP gzip REQUIRED)
set(_stavadlo_pkg ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(_stavadlo_gzipped)
foreach(_page stavadlo.1 stavadlo-report.1 stavadlo-day.1)
  configure_file(packaging/man/${_page} ${_stavadlo_pkg}/man/${_page} @ONLY)
  list(APPEND _stavadlo_gzipped ${_stavadlo_pkg}/man/${_page})
  install(FILES ${_stavadlo_pkg}/man/${_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(packaging/changelog ${_stavadlo_pkg}/doc/changelog.Debian @ONLY)
list(APPEND _stavadlo_gzipped ${_stavadlo_pkg}/doc/changelog.Debian)
set(_stavadlo_gz_outputs)
foreach(_file IN LISTS _stavadlo_gzipped)
  add_custom_command(OUTPUT ${_file}.gz
    COMMAND ${STAVADLO_GZIP} -9 -n -k -f ${_file}
    DEPENDS ${_file}
    VERBATIM)
  list(APPEND _stavadlo_gz_outputs ${_file}.gz)
endforeach()
add_custom_target(stavadlo_docs ALL DEPENDS ${_stavadlo_gz_outputs})
install(FILES ${_stavadlo_pkg}/doc/changelog.Debian.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
