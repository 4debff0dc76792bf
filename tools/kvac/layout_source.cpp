// Placeholder: the layout sources join here.
#include "kvac/kvac.h"
#include "platform/files.h"

void compileLayout(CompileContext& ctx) {
    Files out(ctx.outDir);
    for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK"}) out.create(n);
}
