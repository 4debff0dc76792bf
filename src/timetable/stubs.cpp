// Placeholders for departure-board operations not written yet; each moves to its own file when written.
#include "common/world.h"

void buildBoard(World&) {}
void drawBoard(World&) {}
void compactBoard(World&) {}
void trainDeparted(World&, int, std::string_view) {}
void trainTurnedRound(World&, std::string_view) {}
void addTrainToBoard(World&, int) {}
