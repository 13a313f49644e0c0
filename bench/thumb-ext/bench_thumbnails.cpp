// Thumbnail times: a 200 MB ".gx" file (the preview is found from the header, so its size should not
// matter), and a one-million-triangle STL model, binary and ASCII, with parsing and drawing apart.
// Prints the median of several runs in milliseconds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FileStream.h"
#include "ProviderHost.h"
#include "StlParser.h"

namespace {

// Sorts the times and takes the middle one, so a single slow run does not shift the result: index
// 1 of 3 runs, index 10 of 21. An even count gives the upper of the two middle values, and runs
// must be at least 1.
double medianMs(int runs, const std::function<void()>& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Stores v with its lowest byte first, whatever the machine's byte order: 300 becomes 2C 01 00 00.
// The string must already reach at + 4 bytes, since nothing here grows it.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// An uncompressed 32-bit bitmap: 14 bytes of file header, 40 of info header, then the pixels. Four
// bytes per pixel keep each row a multiple of four, so rows need no padding; 80 x 60 takes 54 +
// 19200 = 19254 bytes.
std::string bmp(int w, int h) {
    const std::uint32_t pixels = w * h * 4;
    std::string s(54 + pixels, '\x7f');
    std::memset(s.data(), 0, 54);
    s[0] = 'B', s[1] = 'M';
    put32(s, 10, 54), put32(s, 14, 40), put32(s, 18, w), put32(s, 22, h);
    s[26] = 1, s[28] = 32;
    put32(s, 34, pixels);
    return s;
}

void writeGx(const std::string& path, std::size_t bodyBytes) {
    const std::string i1 = bmp(80, 60), i2 = bmp(240, 180);
    std::string h(58, '\0');
    std::memcpy(h.data(), "xgcode 1.0\n", 11);
    // Offsets of the first image, the second image and the body, counted from the start of the
    // file: 58, 58 + 19254 = 19312, and 19312 + 172854 = 192166. They must follow the order in
    // which the parts are written below.
    put32(h, 16, 58), put32(h, 20, 58 + i1.size()), put32(h, 24, 58 + i1.size() + i2.size());
    std::ofstream out(path, std::ios::binary);
    out << h << i1 << i2;
    const std::string line = "G1 X100.000 Y100.000 E12.34567\n";
    std::string block;
    while (block.size() < (1 << 20)) block += line;
    // Whole blocks only, so the body ends on a complete line and may slightly exceed bodyBytes: a
    // block is 33826 lines of 31 bytes, 1048606 bytes, and one is enough for 1 MiB.
    for (std::size_t written = 0; written < bodyBytes; written += block.size()) out << block;
}

// A sphere of about a million triangles (500 rings of 1000 quads).
std::vector<thumb::StlTriangle> sphere() {
    // Each triangle is twelve floats: the normal in v[0] to v[2], then the corners from v[3], v[6]
    // and v[9].
    std::vector<thumb::StlTriangle> t;
    const int rings = 500, segments = 1000;
    auto p = [&](int r, int s, float* out) {
        const double th = M_PI * r / rings, ph = 2 * M_PI * s / segments;
        out[0] = float(20 * std::sin(th) * std::cos(ph)), out[1] = float(20 * std::sin(th) * std::sin(ph)), out[2] = float(20 * std::cos(th));
    };
    // Two triangles per quad give 500 * 1000 * 2 = 1000000. At r = 0 the second one has two
    // corners on the pole and no area, but it still counts.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            thumb::StlTriangle a{}, b{};
            p(r, s, a.v + 3), p(r + 1, s, a.v + 6), p(r + 1, s + 1, a.v + 9);
            p(r, s, b.v + 3), p(r + 1, s + 1, b.v + 6), p(r, s + 1, b.v + 9);
            for (auto* tri : {&a, &b}) {
                std::memcpy(tri->v, tri->v + 3, 12);  // normal: the direction of the first vertex
                // The sphere is centred on the origin, so a corner's position divided by its
                // length is the outward direction there. The test on n avoids a division by zero.
                const float n = std::sqrt(tri->v[0] * tri->v[0] + tri->v[1] * tri->v[1] + tri->v[2] * tri->v[2]);
                for (int i = 0; i < 3; ++i) tri->v[i] = n > 0 ? tri->v[i] / n : 0;
                t.push_back(*tri);
            }
        }
    return t;
}

void writeStl(const std::string& path, const std::vector<thumb::StlTriangle>& tris, bool ascii) {
    std::ofstream out(path, std::ios::binary);
    if (!ascii) {
        // Binary STL has an 80-byte header, a 32-bit triangle count and 50 bytes per triangle:
        // twelve floats and a two-byte attribute. A million triangles make 50000084 bytes. The
        // zeroed header also keeps the file from starting with "solid", as the ASCII form does.
        std::string h(84, '\0');
        put32(h, 80, static_cast<std::uint32_t>(tris.size()));
        out << h;
        for (const auto& t : tris) out.write(reinterpret_cast<const char*>(t.v), 48).write("\0\0", 2);
        return;
    }
    out << "solid sphere\n";
    char line[256];
    for (const auto& t : tris) {
        std::snprintf(line, sizeof line, "facet normal %e %e %e\nouter loop\n", t.v[0], t.v[1], t.v[2]);
        out << line;
        for (int k = 0; k < 3; ++k) {
            // The normal fills the first three floats, so corner k starts at 3 + 3 * k; the last
            // corner uses 9, 10 and 11.
            std::snprintf(line, sizeof line, "vertex %e %e %e\n", t.v[3 + 3 * k], t.v[4 + 3 * k], t.v[5 + 3 * k]);
            out << line;
        }
        out << "endloop\nendfacet\n";
    }
    out << "endsolid sphere\n";
}

thumbhost::ProviderEntry entry(const char* library, const char* classId) {
    thumbhost::ProviderEntry e;
    e.library = library;
    thumb::guidFromString(classId, &e.classId);
    return e;
}

// Times the parser alone, called directly in this process; opening the file and freeing the
// triangles are included. Finding no triangles aborts, since a failed parse would otherwise pass
// for a fast one.
double parseMs(const std::string& path) {
    return medianMs(3, [&] {
        thumbhost::FileStream* stream = thumbhost::FileStream::open(path);
        thumb::StreamReader reader(stream, 262144, 131072);
        const std::size_t n = thumb::parseStl(reader).size();
        stream->Release();
        if (n == 0) std::abort();
    });
}

}  // namespace

int main() {
    const std::string dir = std::filesystem::temp_directory_path() / "mondrel-bench-thumbnails";
    std::filesystem::create_directories(dir);
    const auto gx = entry(THUMB_GXPEEK, "{50AB5272-755A-4E00-B85E-F9D8F5311966}");
    const auto stl = entry(THUMB_STLPEEK, "{69D1CD14-748A-4A73-B909-572FA3DACAA2}");

    for (std::size_t mb : {1, 200}) {
        const std::string path = dir + "/print.gx";
        writeGx(path, mb << 20);
        // Left untimed, so the one-off loading cost stays out of the median.
        thumbhost::runProvider(gx, path, 256);  // loads the library
        const double ms = medianMs(21, [&] {
            if (thumbhost::runProvider(gx, path, 256).result != 0) std::abort();
        });
        std::printf("gx thumbnail, %zu MB file: %.2f ms\n", mb, ms);
    }

    const auto tris = sphere();
    for (bool ascii : {false, true}) {
        const std::string path = dir + (ascii ? "/sphere-ascii.stl" : "/sphere-binary.stl");
        writeStl(path, tris, ascii);
        thumbhost::runProvider(stl, path, 256);  // loads the library and makes the context
        const double total = medianMs(3, [&] {
            if (thumbhost::runProvider(stl, path, 256).result != 0) std::abort();
        });
        // Drawing is not timed by itself: it is the provider's median less this one, so it also
        // holds whatever else the provider call does.
        const double parse = parseMs(path);
        std::printf("STL thumbnail, %zu triangles %s (%.0f MB): %.0f ms (parsing %.0f ms, drawing and read-back %.0f ms)\n",
                    tris.size(), ascii ? "ASCII" : "binary", std::filesystem::file_size(path) / 1048576.0, total, parse,
                    total - parse);
    }
    // Reached only when every run succeeded; an abort leaves the generated files in the temporary
    // folder.
    std::filesystem::remove_all(dir);
    return 0;
}
