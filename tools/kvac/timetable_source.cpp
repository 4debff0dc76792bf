// Placeholder: the timetable source joins here.
#include "kvac/kvac.h"
#include "platform/files.h"

void compileTimetable(CompileContext& ctx) { Files(ctx.outDir).create("KVA.GVD"); }
