# Fonts: the 8 x 8 code page 437 font from Debian's console-setup-linux and the stroked fonts
# from hershey-fonts-data become generated C++ tables, compiled into the core library.
set(STAVADLO_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz
  CACHE FILEPATH "8 x 8 PSF console font with a Unicode table (console-setup-linux)")
set(STAVADLO_HERSHEY_DIR /usr/share/hershey-fonts
  CACHE PATH "Directory of the Hershey .jhf fonts (hershey-fonts-data)")

set(STAVADLO_STROKE_FONTS
  triplex=${STAVADLO_HERSHEY_DIR}/timesr.jhf
  small=${STAVADLO_HERSHEY_DIR}/rowmans.jhf
  sansSerif=${STAVADLO_HERSHEY_DIR}/futural.jhf
  gothic=${STAVADLO_HERSHEY_DIR}/gothiceng.jhf)

set(_stavadlo_font_files ${STAVADLO_CONSOLE_FONT})
set(_stavadlo_font_args --psf ${STAVADLO_CONSOLE_FONT})
foreach(_font IN LISTS STAVADLO_STROKE_FONTS)
  string(REGEX REPLACE "^[^=]*=" "" _file "${_font}")
  list(APPEND _stavadlo_font_files ${_file})
  list(APPEND _stavadlo_font_args --stroke ${_font})
endforeach()
foreach(_file IN LISTS _stavadlo_font_files)
  if(NOT EXISTS ${_file})
    message(FATAL_ERROR "Font source ${_file} not found (packages console-setup-linux and hershey-fonts-data)")
  endif()
endforeach()

# A host tool: it runs during the build, so it needs nothing from the program itself.
add_executable(fontgen tools/fontgen/main.cpp)
target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)

set(STAVADLO_FONT_DATA ${CMAKE_CURRENT_BINARY_DIR}/generated/font_data.cpp)
add_custom_command(
  OUTPUT ${STAVADLO_FONT_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND fontgen --out ${STAVADLO_FONT_DATA} ${_stavadlo_font_args}
  DEPENDS fontgen ${_stavadlo_font_files}
  COMMENT "Generating the font tables"
  VERBATIM)
set(STAVADLO_FONT_SOURCES ${STAVADLO_FONT_DATA})

include(${CMAKE_CURRENT_LIST_DIR}/testcard.cmake)
