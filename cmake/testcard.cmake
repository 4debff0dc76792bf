# The test card: every colour, fill pattern, line style and font size of the screens in one
# PNG, for checking the graphics by eye (docs/testcard.png).
add_executable(testcard tools/testcard/main.cpp)
target_link_libraries(testcard PRIVATE stavadlo_backends)
