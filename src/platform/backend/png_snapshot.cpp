// The PNG writer behind the snapshots, over libpng.
#include "platform/backend/png_snapshot.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct File {
    std::FILE* f;
    ~File() { if (f) std::fclose(f); }
};

// libpng reports errors by long jump, so everything that must survive one lives outside
// this function; it returns true only when the whole image reached the file.
bool writeRows(std::FILE* f, int width, int height, const std::function<void(int, uint8_t*)>& fill,
               std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {egaPalette()[i][0], egaPalette()[i][1], egaPalette()[i][2]};
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        fill(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePalettePng(const std::string& path, const Graphics& g) {
    return writePalettePng(path, Graphics::width, Graphics::height, [&g](int y, uint8_t* indices) {
        std::memcpy(indices, g.pixels() + std::size_t(y) * Graphics::width, Graphics::width);
    });
}

bool writePalettePng(const std::string& path, int width, int height,
                     const std::function<void(int y, uint8_t* indices)>& row) {
    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) return false;
    std::vector<png_byte> indices(std::size_t(std::max(width, 0)), 0);
    if (!writeRows(file.f, width, height, row, indices)) return false;
    std::FILE* f = file.f;
    file.f = nullptr;
    // A full disk may only show when the buffered bytes are flushed at close.
    bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    return std::fclose(f) == 0 && flushed;
}
