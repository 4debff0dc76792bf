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
foreach(_size IN LISTS STAVADLO_ICON_SIZES)
  install(FILES ${STAVADLO_ICON_DIR}/${_size}/stavadlo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}/apps)
endforeach()
