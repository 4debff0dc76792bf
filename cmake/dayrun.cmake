# Whole simulated days with the automatic dispatcher: a library for the sample in the tests and
# a tool for the full matrix of dates and start hours (CTest label "day").
add_library(stavadlo_dayrun_lib STATIC tools/dayrun/day_runner.cpp)
target_include_directories(stavadlo_dayrun_lib PUBLIC tools)
target_link_libraries(stavadlo_dayrun_lib PUBLIC stavadlo_report_lib stavadlo_core)
add_executable(stavadlo-day tools/dayrun/main.cpp)
target_link_libraries(stavadlo-day PRIVATE stavadlo_dayrun_lib CLI11::CLI11)
add_test(NAME day_matrix
  COMMAND stavadlo-day --data ${CMAKE_CURRENT_BINARY_DIR}/share/stavadlo --work ${CMAKE_CURRENT_BINARY_DIR}/day-runs)
set_tests_properties(day_matrix PROPERTIES LABELS day TIMEOUT 3600)
# Thirty days in one run: the dating of departures on later days holds.
add_test(NAME day_thirty
  COMMAND stavadlo-day --data ${CMAKE_CURRENT_BINARY_DIR}/share/stavadlo --work ${CMAKE_CURRENT_BINARY_DIR}/day-runs-30
          --dates 10.06.2001 --hours 5 --length 720)
set_tests_properties(day_thirty PROPERTIES LABELS day TIMEOUT 600)
# The matrix again with the reference that runs every scan on every pass: the same outputs.
add_test(NAME day_matrix_scans
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tools/compare_scans.sh $<TARGET_FILE:stavadlo-day>
          ${CMAKE_CURRENT_BINARY_DIR}/share/stavadlo ${CMAKE_CURRENT_BINARY_DIR}/day-runs-scans)
set_tests_properties(day_matrix_scans PROPERTIES LABELS day TIMEOUT 3600)
