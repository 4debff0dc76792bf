/*
 * Paints a yes/no question box, wipes it, and turns a click into an answer. Nothing remembers
 * where the box stands, so the caller must pass the same origin to all three functions.
 */
#include "messages/question_box.h"

#include "platform/graphics.h"

void drawQuestionBox(Graphics& g, int x, int y, std::string_view question) {
    g.setTextStyle(SmallFont, 4);
    g.setFillStyle(SolidFill, DarkGray);
    g.bar(x, y, x + questionBoxWidth, y + questionBoxHeight);
    g.setColor(White);
    g.rectangle(x, y, x + questionBoxWidth, y + questionBoxHeight);
    g.outText(x + 5, y + 2, question);
    g.setColor(Black);
    g.setFillStyle(SolidFill, Green);
    // The button corners are repeated as plain offsets in answerAt; move them in both places.
    g.bar(x + 20, y + 25, x + 55, y + 40);
    g.rectangle(x + 20, y + 25, x + 55, y + 40);
    g.setFillStyle(SolidFill, Red);
    g.bar(x + 70, y + 25, x + 105, y + 40);
    g.rectangle(x + 70, y + 25, x + 105, y + 40);
    g.setColor(White);
    g.outText(x + 30, y + 27, "ANO");
    g.outText(x + 80, y + 27, "NIE");
}

// Paints black and does not bring back what the box covered.
void eraseQuestionBox(Graphics& g, int x, int y) {
    g.setFillStyle(EmptyFill, Black);
    g.bar(x, y, x + questionBoxWidth, y + questionBoxHeight);
}

Answer answerAt(int px, int py, int x, int y) {
    // Strict comparisons leave out the borders: for a box at (100, 100), "ANO" takes x 121 to 154
    // and y 126 to 139.
    const bool inRow = y + 25 < py && py < y + 40;
    if (inRow && x + 20 < px && px < x + 55) return Answer::Yes;
    if (inRow && x + 70 < px && px < x + 105) return Answer::No;
    return Answer::None;
}
