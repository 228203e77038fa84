/*
 * Encodes RGBA pixels into a PNG file and decodes image files into RGBA pixels, with stb doing the
 * format work. WritePng checks the image, the name and whatever already stands at the path before
 * it opens anything, because opening empties the file. The encoder then passes its bytes to
 * WriteTo, which shares the descriptor and a success flag with WritePng through one pair.
 */
#include "png.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace bv {

namespace {

// Why an existing file must not be replaced by a picture; empty when it may (a PNG, an empty file).
std::string Unreplaceable(const std::string& path) {
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link fails the regular-file test below. When
    // lstat fails, nothing is known to stand in the way and the later open reports real trouble.
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (st.st_size == 0) return {};
    unsigned char head[8] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A file of fewer than eight bytes gives a short read and counts as not a PNG.
    const bool read = fd >= 0 && ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head);
    if (fd >= 0) ::close(fd);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || std::memcmp(head, kSignature, sizeof head) != 0) return "exists and is not a PNG image";
    return {};
}

// The encoder's callback returns nothing, so a failed write is remembered in the flag and later
// calls do nothing. One write may take only part of the data, hence the loop.
void WriteTo(void* context, void* data, int size) {
    auto* out = static_cast<std::pair<int, bool>*>(context);
    const char* p = static_cast<const char*>(data);
    for (int left = size; left > 0 && out->second;) {
        const ssize_t n = ::write(out->first, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out->second = false;
            return;
        }
        p += n;
        left -= static_cast<int>(n);
    }
}

}  // namespace

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    // A 2 by 3 image needs exactly 24 bytes; with fewer, the encoder would read past the end of
    // the vector.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = path + ": no image to write";
        return false;
    }
    if (!path.ends_with(".png") && !path.ends_with(".PNG")) {
        error = path + ": a picture is written to a .png file only";
        return false;
    }
    if (const std::string why = Unreplaceable(path); !why.empty()) {
        error = path + " " + why + "; it is left as it is";
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = path + ": cannot write the PNG file (" + std::strerror(errno) + ")";
        return false;
    }
    std::pair<int, bool> out{fd, true};
    errno = 0;
    const bool encoded = stbi_write_png_to_func(WriteTo, &out, image.width, image.height, 4, image.pixels.data(),
                                                image.width * 4) != 0;
    // Saved before close, which may set errno itself.
    const int why = errno;
    const bool closed = ::close(fd) == 0;
    if (!encoded || !out.second || !closed) {
        error = path + ": cannot write the PNG file" + (why ? std::string(" (") + std::strerror(why) + ")" : "");
        return false;
    }
    return true;
}

bool ReadImage(const std::string& path, RgbaImage& image, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = path + ": cannot read the image (" + stbi_failure_reason() + ")";
        return false;
    }
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace bv
