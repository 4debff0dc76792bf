# Data compiler: a library (so tests can drive the validator on small fixtures) and a tool.
file(GLOB STAVADLO_KVAC_LIB_SOURCES CONFIGURE_DEPENDS tools/kvac/*.cpp)
list(FILTER STAVADLO_KVAC_LIB_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(stavadlo_kvac_lib STATIC ${STAVADLO_KVAC_LIB_SOURCES})
target_include_directories(stavadlo_kvac_lib PUBLIC tools)
target_link_libraries(stavadlo_kvac_lib PUBLIC stavadlo_core tomlplusplus::tomlplusplus)

add_executable(kvac tools/kvac/main.cpp)
target_link_libraries(kvac PRIVATE stavadlo_kvac_lib CLI11::CLI11)

# The build tree's share/stavadlo always holds the current railway data files.
set(STAVADLO_DATA_OUT ${CMAKE_CURRENT_BINARY_DIR}/share/stavadlo)
file(GLOB_RECURSE STAVADLO_DATA_SOURCES CONFIGURE_DEPENDS data/*.toml)
set(STAVADLO_DATA_FILES KVA.STU KVA.TRU KVA.NAV KVA.DOK KVA.ZTB KVA.GVD)
list(TRANSFORM STAVADLO_DATA_FILES PREPEND ${STAVADLO_DATA_OUT}/ OUTPUT_VARIABLE STAVADLO_DATA_OUTPUTS)
add_custom_command(
  OUTPUT ${STAVADLO_DATA_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STAVADLO_DATA_OUT}
  COMMAND kvac --data ${CMAKE_CURRENT_SOURCE_DIR}/data --out ${STAVADLO_DATA_OUT}
  DEPENDS kvac ${STAVADLO_DATA_SOURCES}
  COMMENT "Compiling the railway data")
add_custom_target(railway_data ALL DEPENDS ${STAVADLO_DATA_OUTPUTS})
install(FILES ${STAVADLO_DATA_OUTPUTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/stavadlo)
# The instructors' exercises go with the data, as the readable files they are.
install(DIRECTORY data/exercises/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stavadlo/exercises FILES_MATCHING PATTERN "*.toml")
