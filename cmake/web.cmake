# The page: the program compiled to WebAssembly by emscripten (emcmake cmake -S . -B build-web),
# written with its page and its data into one folder of static files, build-web/site.
#
# The font tables and the railway data come from the project's own generator and compiler,
# which run on the building machine: a native build of this tree makes them, either the one
# STAVADLO_HOST_BUILD names (CI passes the build it has just made) or one of its own.

set(STAVADLO_HOST_BUILD "" CACHE PATH
  "A native build directory of this source tree to take the font tables and railway data from (default: BUILD/host)")
if(STAVADLO_HOST_BUILD)
  get_filename_component(_host "${STAVADLO_HOST_BUILD}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
else()
  set(_host "${CMAKE_BINARY_DIR}/host")
endif()
if(NOT EXISTS "${_host}/CMakeCache.txt")
  message(STATUS "Configuring the native build of the host tools in ${_host}")
  # The native compilers, not emscripten's.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS --unset=LDFLAGS
            ${CMAKE_COMMAND} -S "${CMAKE_SOURCE_DIR}" -B "${_host}" -G "${CMAKE_GENERATOR}" -DCMAKE_BUILD_TYPE=Release
    RESULT_VARIABLE _host_result)
  if(NOT _host_result EQUAL 0)
    message(FATAL_ERROR "The native build of the host tools in ${_host} could not be configured")
  endif()
endif()

set(_host_fonts "${_host}/generated/font_data.cpp")
set(_web_data_names KVA.STU KVA.TRU KVA.NAV KVA.DOK KVA.ZTB KVA.GVD)
list(TRANSFORM _web_data_names PREPEND "${_host}/share/stavadlo/" OUTPUT_VARIABLE _host_data)
# Always asked: the native build knows best whether its outputs are up to date. It runs with a
# make of its own, which cannot share the outer build's job slots.
cmake_host_system_information(RESULT _host_jobs QUERY NUMBER_OF_LOGICAL_CORES)
if(_host_jobs GREATER 6)
  set(_host_jobs 6)
endif()
add_custom_target(stavadlo_host_tools
  COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
          ${CMAKE_COMMAND} --build "${_host}" --target railway_data --parallel ${_host_jobs}
  BYPRODUCTS ${_host_fonts} ${_host_data}
  COMMENT "Building the font tables and the railway data natively"
  VERBATIM)

set(STAVADLO_SITE_DIR "${CMAKE_BINARY_DIR}/site")

file(GLOB_RECURSE _web_core_sources CONFIGURE_DEPENDS
  src/common/*.cpp src/console/*.cpp src/layout/*.cpp src/interlocking/*.cpp
  src/traffic/*.cpp src/timetable/*.cpp src/platform/*.cpp src/messages/*.cpp src/exercise/*.cpp
  src/dispatcher/*.cpp)
list(FILTER _web_core_sources EXCLUDE REGEX "/src/platform/backend/")
# The page takes no exercise file, so it needs no TOML parser.
list(FILTER _web_core_sources EXCLUDE REGEX "/src/exercise/exercise_file\\.cpp$")
set_source_files_properties(${_host_fonts} PROPERTIES GENERATED TRUE)

add_executable(stavadlo_web
  ${_web_core_sources} ${_host_fonts}
  src/platform/backend/web_platform.cpp src/platform/backend/web_input.cpp src/platform/backend/web_frame.cpp
  src/platform/backend/local_clock.cpp
  app/web_main.cpp app/web_options.cpp app/sim_date.cpp)
add_dependencies(stavadlo_web stavadlo_host_tools)
target_include_directories(stavadlo_web PRIVATE src)
set_target_properties(stavadlo_web PROPERTIES
  OUTPUT_NAME stavadlo
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${STAVADLO_SITE_DIR}"
  LINK_DEPENDS "${_host_data}")
# The program ends itself by exceptions; its waits sleep through ASYNCIFY, whose saved stack
# must hold the deepest wait's frames.
target_compile_options(stavadlo_web PRIVATE -fexceptions -g0)
set(_web_preload)
foreach(_name IN LISTS _web_data_names)
  list(APPEND _web_preload "SHELL:--preload-file ${_host}/share/stavadlo/${_name}@/data/${_name}")
endforeach()
target_link_options(stavadlo_web PRIVATE
  -fexceptions -g0
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -lidbfs.js "SHELL:-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency"
  ${_web_preload})

# The page's own files beside the program.
set(_web_page_files index.html page.js page.css)
set(_web_page_outputs)
foreach(_file IN LISTS _web_page_files)
  add_custom_command(
    OUTPUT "${STAVADLO_SITE_DIR}/${_file}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${_file}" "${STAVADLO_SITE_DIR}/${_file}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${_file}"
    VERBATIM)
  list(APPEND _web_page_outputs "${STAVADLO_SITE_DIR}/${_file}")
endforeach()
add_custom_target(stavadlo_web_page ALL DEPENDS ${_web_page_outputs})
add_dependencies(stavadlo_web stavadlo_web_page)
