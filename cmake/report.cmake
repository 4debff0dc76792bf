# The punctuality report over a run's protocol.
add_library(stavadlo_report_lib STATIC tools/report/report.cpp tools/report/running_times.cpp tools/report/score.cpp)
target_include_directories(stavadlo_report_lib PUBLIC tools)
target_link_libraries(stavadlo_report_lib PUBLIC stavadlo_core)
# The train graph and the page, drawn with cairo.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
add_library(stavadlo_graph_lib STATIC tools/report/graph.cpp tools/report/html.cpp)
target_link_libraries(stavadlo_graph_lib PUBLIC stavadlo_report_lib PkgConfig::CAIRO)
add_executable(stavadlo-report tools/report/main.cpp)
target_link_libraries(stavadlo-report PRIVATE stavadlo_graph_lib CLI11::CLI11)
install(TARGETS stavadlo-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
