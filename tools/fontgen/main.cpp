// fontgen: turns the system's console and Hershey fonts into the C++ tables that the program
// draws its text with, so that no font file is read at run time.
//
//   fontgen --out font_data.cpp --psf Uni2-VGA8.psf.gz
//           --stroke triplex=timesr.jhf --stroke small=rowmans.jhf
//           --stroke sansSerif=futural.jhf --stroke gothic=gothiceng.jhf
//
// The 8 x 8 font is a PSF1 or PSF2 console font (gzip-compressed or not) with a Unicode table;
// each code page 437 code takes the glyph the table gives for its code point. A stroked font
// is a Hershey .jhf file holding the glyphs of the characters from the space onwards.
// Any file that cannot be read or does not hold what is needed fails the run, and with it
// the build; the output file is written only when everything succeeded.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cp437.h"

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<uint8_t> readGzipOrPlain(const std::string& path) {
    // gzread passes files that are not compressed through unchanged.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw Failure("cannot open " + path);
    std::vector<uint8_t> bytes;
    uint8_t buffer[16384];
    for (;;) {
        int n = gzread(f, buffer, sizeof buffer);
        if (n < 0) {
            gzclose(f);
            throw Failure("cannot read " + path);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    gzclose(f);
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Decodes one UTF-8 sequence starting at b[i]; advances i. Returns 0xFFFFFFFF on bad input.
char32_t utf8(const std::vector<uint8_t>& b, size_t& i, size_t end) {
    uint8_t c = b[i++];
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) return 0xFFFFFFFF;
    char32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= end || (b[i] & 0xC0) != 0x80) return 0xFFFFFFFF;
        cp = cp << 6 | (b[i++] & 0x3F);
    }
    return cp;
}

struct ConsoleFont {
    std::vector<std::array<uint8_t, 8>> glyphs;
    std::map<char32_t, size_t> glyphOf;  // code point -> glyph; the first glyph listed wins
};

ConsoleFont readPsf(const std::string& path) {
    std::vector<uint8_t> b = readGzipOrPlain(path);
    ConsoleFont font;
    size_t glyphStart = 0, count = 0, height = 0, width = 8, bytesPerGlyph = 0;
    bool psf2 = false, hasTable = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        count = (b[2] & 0x01) ? 512 : 256;
        hasTable = (b[2] & 0x06) != 0;
        height = b[3];
        bytesPerGlyph = height;
        glyphStart = 4;
    } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572) {
        psf2 = true;
        glyphStart = le32(b, 8);
        hasTable = (le32(b, 12) & 1) != 0;
        count = le32(b, 16);
        bytesPerGlyph = le32(b, 20);
        height = le32(b, 24);
        width = le32(b, 28);
    } else {
        throw Failure(path + " is not a PSF console font");
    }
    if (width != 8 || height != 8 || bytesPerGlyph != 8)
        throw Failure(path + " is not an 8 x 8 font");
    if (!hasTable) throw Failure(path + " has no Unicode table");
    size_t tableStart = glyphStart + count * bytesPerGlyph;
    if (count == 0 || tableStart > b.size()) throw Failure(path + " is cut short");

    font.glyphs.resize(count);
    for (size_t g = 0; g < count; ++g)
        for (size_t row = 0; row < 8; ++row) font.glyphs[g][row] = b[glyphStart + g * 8 + row];

    // Each glyph's entry lists the code points it shows, then (after a sequence marker)
    // combining sequences, which a single code page 437 code never needs.
    size_t i = tableStart;
    for (size_t g = 0; g < count; ++g) {
        bool inSequence = false;
        for (;;) {
            if (psf2) {
                if (i >= b.size()) throw Failure(path + ": Unicode table is cut short");
                if (b[i] == 0xFF) { ++i; break; }
                if (b[i] == 0xFE) { ++i; inSequence = true; continue; }
                char32_t cp = utf8(b, i, b.size());
                if (cp == 0xFFFFFFFF) throw Failure(path + ": bad UTF-8 in the Unicode table");
                if (!inSequence) font.glyphOf.emplace(cp, g);
            } else {
                if (i + 2 > b.size()) throw Failure(path + ": Unicode table is cut short");
                char32_t cp = char32_t(b[i] | b[i + 1] << 8);
                i += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) { inSequence = true; continue; }
                if (!inSequence) font.glyphOf.emplace(cp, g);
            }
        }
    }
    return font;
}

// The code page 437 glyphs in code order. Printable ASCII and the glyphs the screens draw
// (the note, the arrows, the lower half block) must be there; any other code that the font
// lacks even under a look-alike code point is left blank with a warning.
std::array<std::array<uint8_t, 8>, 256> codePage437(const ConsoleFont& font, const std::string& path) {
    std::array<std::array<uint8_t, 8>, 256> out{};
    for (int code = 0; code < 256; ++code) {
        auto found = font.glyphOf.find(cp437::unicode[code]);
        for (const auto& alt : cp437::alternatives)
            if (found == font.glyphOf.end() && alt.code == code) found = font.glyphOf.find(alt.codePoint);
        if (found != font.glyphOf.end()) {
            out[code] = font.glyphs[found->second];
            continue;
        }
        bool essential = (code >= 32 && code <= 126) || code == 14 || (code >= 24 && code <= 27) || code == 220;
        char message[128];
        std::snprintf(message, sizeof message, "%s has no glyph for code page 437 code %d (U+%04X)",
                      path.c_str(), code, unsigned(cp437::unicode[code]));
        if (essential) throw Failure(message);
        if (code != 0) std::fprintf(stderr, "fontgen: warning: %s; left blank\n", message);
    }
    return out;
}

struct Glyph {
    int left = 0, right = 0;
    std::vector<std::pair<int, int>> points;  // x == penUp lifts the pen
};

constexpr int penUp = -128;

// A .jhf glyph: a 5-character number, a 3-character vertex count, then that many pairs of
// characters, each coordinate offset from 'R'; the first pair is the left and right bound,
// " R" lifts the pen. Long glyphs may go on over following lines.
std::vector<Glyph> readHershey(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure("cannot open " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw Failure("cannot read " + path);
    const std::string text = ss.str();

    std::vector<Glyph> glyphs;
    size_t i = 0;
    auto skipLineEnds = [&] { while (i < text.size() && (text[i] == '\n' || text[i] == '\r')) ++i; };
    for (;;) {
        skipLineEnds();
        if (i >= text.size()) break;
        if (i + 8 > text.size()) throw Failure(path + ": glyph header cut short");
        int count = 0;
        try {
            count = std::stoi(text.substr(i + 5, 3));
        } catch (const std::exception&) {
            throw Failure(path + ": bad vertex count in glyph " + std::to_string(glyphs.size() + 1));
        }
        i += 8;
        if (count < 1) throw Failure(path + ": glyph without bounds");
        std::vector<int> values;
        while (int(values.size()) < 2 * count) {
            skipLineEnds();
            if (i >= text.size()) throw Failure(path + ": glyph " + std::to_string(glyphs.size() + 1) + " cut short");
            char c = text[i++];
            if (c < ' ' || c > '~') throw Failure(path + ": bad character in glyph " + std::to_string(glyphs.size() + 1));
            values.push_back(c - 'R');
        }
        Glyph g;
        g.left = values[0];
        g.right = values[1];
        for (int v = 1; v < count; ++v) {
            int x = values[2 * v], y = values[2 * v + 1];
            if (x == ' ' - 'R' && y == 0)
                g.points.emplace_back(penUp, 0);
            else
                g.points.emplace_back(x, y);
        }
        glyphs.push_back(std::move(g));
    }
    // The screens' texts use the printable ASCII characters from the space to the tilde.
    if (glyphs.size() < 95) throw Failure(path + " holds " + std::to_string(glyphs.size()) + " glyphs, fewer than the 95 of ASCII");
    return glyphs;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void writeStrokeFont(std::ostream& out, const std::string& name, const std::string& source,
                     const std::vector<Glyph>& glyphs) {
    out << "namespace {\nconst StrokePoint " << name << "Points[] = {\n";
    size_t total = 0;
    for (const Glyph& g : glyphs) {
        if (g.points.empty()) continue;
        out << "   ";
        for (auto [x, y] : g.points) out << " {" << x << ", " << y << "},";
        out << "\n";
        total += g.points.size();
    }
    if (total == 0) throw Failure(source + " holds no strokes");
    out << "};\nconst StrokeGlyph " << name << "Glyphs[] = {\n";
    size_t first = 0;
    for (const Glyph& g : glyphs) {
        out << "    {" << g.left << ", " << g.right << ", " << g.points.size() << ", " << first << "},\n";
        first += g.points.size();
    }
    out << "};\n}  // namespace\n";
    out << "const StrokeFontData " << name << "Strokes = {\"" << baseName(source) << "\", 32, "
        << glyphs.size() << ", " << name << "Glyphs, " << name << "Points, " << total << "};\n\n";
}

void usage() {
    std::fprintf(stderr, "usage: fontgen --out FILE.cpp --psf FONT.psf[.gz] --stroke NAME=FILE.jhf ...\n"
                         "       NAME is one of triplex, small, sansSerif, gothic; all four are needed\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath, psfPath;
    std::map<std::string, std::string> strokes;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if (a + 1 >= argc) { usage(); return 2; }
        std::string value = argv[++a];
        if (arg == "--out") outPath = value;
        else if (arg == "--psf") psfPath = value;
        else if (arg == "--stroke" && value.find('=') != std::string::npos)
            strokes[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
        else { usage(); return 2; }
    }
    const char* const names[] = {"triplex", "small", "sansSerif", "gothic"};
    bool complete = !outPath.empty() && !psfPath.empty() && strokes.size() == 4;
    for (const char* n : names) complete = complete && strokes.count(n);
    if (!complete) { usage(); return 2; }

    try {
        std::ostringstream out;
        out << "// Generated by fontgen from " << baseName(psfPath);
        for (const char* n : names) out << ", " << baseName(strokes[n]);
        out << ". Do not edit.\n#include \"platform/fonts.h\"\n\nnamespace fontdata {\n\n";

        auto bitmap = codePage437(readPsf(psfPath), psfPath);
        out << "const uint8_t bitmap8x8[256][8] = {\n";
        for (int code = 0; code < 256; ++code) {
            out << "    {";
            for (int row = 0; row < 8; ++row) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", bitmap[code][row]);
                out << hex << (row < 7 ? ", " : "");
            }
            out << "},  // " << code << "\n";
        }
        out << "};\n\n";

        for (const char* n : names) writeStrokeFont(out, n, strokes[n], readHershey(strokes[n]));
        out << "}  // namespace fontdata\n";

        std::string tmp = outPath + ".tmp";
        {
            std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
            file << out.str();
            if (!file.flush()) throw Failure("cannot write " + tmp);
        }
        if (std::rename(tmp.c_str(), outPath.c_str()) != 0) throw Failure("cannot write " + outPath);
    } catch (const Failure& f) {
        std::fprintf(stderr, "fontgen: %s\n", f.what());
        return 1;
    }
    return 0;
}
