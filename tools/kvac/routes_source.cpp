// Placeholder: the route table source joins here.
#include "kvac/kvac.h"
#include "platform/files.h"

void compileRoutes(CompileContext& ctx) { Files(ctx.outDir).create("KVA.ZTB"); }
