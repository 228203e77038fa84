// Image files: the window's image written as PNG by the screenshot option (and read back by its
// test), and the textures of materials (PNG, JPEG or TGA).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bv {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes per pixel
    // The pixel at x, y counted from the top-left corner.
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Writes a .png file, close-on-exec; refuses a name without .png and never replaces a file that is
// not a PNG image (an empty one excepted), nor writes through a symbolic link.
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
bool ReadImage(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace bv
