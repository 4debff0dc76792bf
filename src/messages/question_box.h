// The box that asks the operator a question answered by a click on "ANO" or "NIE": the depot
// runs offer a service train with it, the training aids ask before the program ends.
#pragma once

#include <string_view>

class Graphics;

inline constexpr int questionBoxWidth = 120, questionBoxHeight = 45;

enum class Answer { None, Yes, No };

// Draws the box with its origin at (x, y), the question on its first line. The caller hides
// the pointer around it.
void drawQuestionBox(Graphics& g, int x, int y, std::string_view question);
// Blanks the box at (x, y) to the black background; the caller hides the pointer around it.
void eraseQuestionBox(Graphics& g, int x, int y);
// The answer a click at (px, py) gives to the box at (x, y); None when it is on neither
// button (their borders do not count).
Answer answerAt(int px, int py, int x, int y);
