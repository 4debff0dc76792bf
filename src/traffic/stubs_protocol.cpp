// Placeholders for the protocol file; each moves to its own file when written.
#include "common/world.h"

void createProtocol(World& w) { w.files().create("PROTOKOL.DAT"); }
void appendProtocolRecord(World&, char, SimTime, int, std::string_view, std::string_view) {}
void finalProtocol(World&) {}
