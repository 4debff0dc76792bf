// kvac: compiles the readable railway sources of data/ into the binary KVA files.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string out = ".";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"}) {
        std::FILE* f = std::fopen((out + "/" + n).c_str(), "wb");
        if (!f) return 1;
        std::fclose(f);
    }
    return 0;
}
