/*
 * Reads a sliced model from a binary stream into layers of contours, and writes such layers back
 * through a matrix. The helpers of both directions work on file_, which load opens itself and save
 * borrows from a temporary file. Stream exceptions are switched on before the first helper runs,
 * so a short read or failed write throws, while content that can be read but is not accepted gives
 * a result code. Header, reserved bytes, sampling entry, layers and terminator must keep the same
 * order and sizes in load and save.
 */
#include "SlcFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/FileUtil.h"

namespace tvmesh {

namespace {

// Longest header accepted, its three terminating bytes included.
constexpr size_t kMaxHeader = 2048;
constexpr size_t kReserved = 256;
// Stands where a layer's boundary count would be, so it can never be a real count.
constexpr uint32_t kEndOfLayers = 0xFFFFFFFFu;
// Loaded lengths are kept in millimetres: 2 in an inch file becomes 50.8.
constexpr float kMmPerInch = 25.4f;

// Takes the bytes in the machine's own order. The value starts uninitialised, so the stream's
// exceptions must be on: a short read then throws before the return.
template <typename T>
T readValue(std::fstream& in) {
    T value;
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

template <typename T>
void writeValue(std::fstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// The comparison keeps the unsigned subtraction from wrapping round to a huge number.
uint64_t remaining(std::fstream& in, uint64_t size) {
    const auto at = static_cast<uint64_t>(in.tellg());
    return at < size ? size - at : 0;
}

// A count of items of at least itemBytes each that the rest of the file cannot hold is a
// truncated file, found before anything is allocated for it.
void checkFits(std::fstream& in, uint64_t size, uint64_t count, uint64_t itemBytes) {
    // The counts come from 32-bit fields and are widened first, so the product with 8 cannot
    // overflow.
    if (count * itemBytes > remaining(in, size))
        throw std::ios_base::failure("slc file ends before the data its counts announce");
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// Collects bytes up to the terminator, then looks at each pair of neighbouring words as a key and
// its value. Unknown keys are passed over, and a key that is absent is not an error.
bool SlcFile::readHeader(bool& inches) {
    std::string header;
    while (header.size() < 3 || header.compare(header.size() - 3, 3, "\r\n\x1a") != 0) {
        if (header.size() == kMaxHeader) return false;
        // At the end of the file get sets failbit and so throws; a header without a terminator
        // gives false only when the file is long enough to reach the limit.
        header += static_cast<char>(file_.get());
    }
    std::istringstream text(header);
    std::vector<std::string> words;
    for (std::string w; text >> w;) words.push_back(w);
    // The 0x1A byte is not white space and counts as a word, so a header of nothing but the
    // terminator has one word and is refused.
    if (words.size() < 2) return false;
    inches = true;  // the unit when the header names none
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string& key = words[i];
        const std::string& value = words[i + 1];
        if (key == "-SLCVER") {
            if (value != "2.0") return false;
        } else if (key == "-UNIT") {
            if (value != "MM" && value != "INCH") return false;
            inches = value == "INCH";
        } else if (key == "-TYPE") {
            if (value != "PART" && value != "SUPPORT") return false;
        }
    }
    return true;
}

// False at the terminator, or with result set when the layer is refused.
bool SlcFile::readLayer(SlcLayer& layer, float scale, uint8_t& result) {
    // The height is read to move past it, also in front of the terminator, which has one too.
    readValue<float>(file_);  // layer i lies at minZ + i * thickness, whatever the file says
    const auto boundaries = readValue<uint32_t>(file_);
    if (boundaries == kEndOfLayers) return false;
    // The smallest boundary is its two 32-bit counts, 8 bytes in all.
    checkFits(file_, size_, boundaries, 8);
    layer.resize(boundaries);
    for (Contour& contour : layer) {
        const auto vertices = readValue<uint32_t>(file_);
        const auto gaps = readValue<uint32_t>(file_);
        if (gaps != 0) {
            result = kGaps;
            return false;
        }
        checkFits(file_, size_, vertices, 8);
        contour.resize(vertices);
        file_.read(reinterpret_cast<char*>(contour.data()), static_cast<std::streamsize>(8ull * vertices));
        for (Vec2& p : contour) {
            if (!finite(p.x) || !finite(p.y)) {
                result = kNotFinite;
                return false;
            }
            p.x *= scale;
            p.y *= scale;
        }
    }
    return true;
}

// Layers are appended to those data already holds, and the ones read before a refusal or an
// exception stay there.
uint8_t SlcFile::load(slc_data_t& data, const std::string& path, ProgressCallback cb, void* user) {
    static_assert(sizeof(Vec2) == 8, "points are read as raw pairs of floats");
    if (!base::openFileStream(file_, path, true, false)) {
        std::printf("Fail To Open slc File(%s)!\n", path.c_str());
        return kCannotOpen;
    }
    // Set after the open check, so that a file that cannot be opened gives a result code and not
    // an exception.
    file_.exceptions(std::ios::failbit | std::ios::badbit);
    file_.seekg(0, std::ios::end);
    size_ = static_cast<uint64_t>(file_.tellg());
    file_.seekg(0, std::ios::beg);

    bool inches = true;
    if (!readHeader(inches)) return kBadHeader;
    file_.ignore(kReserved);
    // Running into the end makes ignore set eofbit but not failbit, which the exception mask does
    // not cover, so the count has to be checked by hand.
    if (file_.gcount() != static_cast<std::streamsize>(kReserved))
        throw std::ios_base::failure("slc file ends in its reserved bytes");
    if (readValue<uint8_t>(file_) != 1) return kSamplingTable;
    const float scale = inches ? kMmPerInch : 1.0f;
    // The first two floats are the lowest z and the layer thickness; the other two are read and
    // not used.
    float entry[4];
    file_.read(reinterpret_cast<char*>(entry), sizeof entry);
    if (!finite(entry[0]) || !finite(entry[1])) return kNotFinite;
    data.minZ = entry[0] * scale;
    data.layerThickness = entry[1] * scale;

    ProgressReporter progress(cb, user);
    uint8_t result = kOk;
    // The layer is moved from in the body, and clear puts it back into a known empty state before
    // the next read.
    for (SlcLayer layer; readLayer(layer, scale, result); layer.clear()) {
        data.layers.push_back(std::move(layer));
        progress.reach(std::trunc(static_cast<float>(file_.tellg()) * 100.0f / static_cast<float>(size_)));
    }
    if (result == kNotFinite) std::printf("Slc file (%s) holds a point that is not a finite number\n", path.c_str());
    // The loop ends in the same way at the terminator and at a refused layer; result tells them
    // apart.
    if (result != kOk) return result;
    file_.close();
    progress.finish();
    return kOk;
}

void SlcFile::writeHeader() {
    static const char header[] = "-SLCVER 2.0 -UNIT MM -TYPE PART \r\n\x1a";
    // Leaves out the string's closing zero, so that the file goes on right after the 0x1A that
    // readHeader looks for.
    file_.write(header, sizeof header - 1);
}

void SlcFile::writeLayer(const SlcLayer& layer, float z, const Mat4& m) {
    writeValue(file_, z);
    writeValue(file_, static_cast<uint32_t>(layer.size()));
    std::vector<Vec2> placed;
    for (const Contour& contour : layer) {
        writeValue(file_, static_cast<uint32_t>(contour.size()));
        writeValue(file_, uint32_t{0});  // no gaps
        placed.resize(contour.size());
        for (size_t i = 0; i < contour.size(); ++i) {
            const Vec2& p = contour[i];
            // The matrix elements that would carry z into x and y play no part, so the matrix has
            // to keep the layers level.
            placed[i] = {m.m[0] * p.x + m.m[1] * p.y + m.m[3], m.m[4] * p.x + m.m[5] * p.y + m.m[7]};
        }
        file_.write(reinterpret_cast<const char*>(placed.data()), static_cast<std::streamsize>(8 * placed.size()));
    }
}

// Heights are recomputed from the matrix and always rise in the file. With minZ 1, thickness 2,
// three layers, z scale -1 and z shift 10, z0 is 9 and zEnd is 3, so layer 2 is written first at
// 3, then layer 1 at 5 and layer 0 at 7.
int SlcFile::save(const std::string& path, const slc_data_t& data, const Mat4& m, ProgressCallback cb, void* user) {
    base::ReplacingFile out(path, true);
    if (!out.isOpen()) {
        std::printf("Fail To Open slc File(%s)!\n", path.c_str());
        return -1;
    }
    const size_t n = data.layers.size();
    const float z0 = data.minZ * m.m[10] + m.m[11];
    const float zEnd = (static_cast<float>(n) * data.layerThickness + data.minZ) * m.m[10] + m.m[11];
    const float dz = std::fabs(data.layerThickness * m.m[10]);
    // A matrix that turns z upside down reverses the layer order.
    const bool reversed = z0 > zEnd;
    const float start = reversed ? zEnd : z0;
    ProgressReporter progress(cb, user);
    {
        // The stream goes back to the replacing file, without its exceptions, however the writing
        // ends, so that a failed write only removes the temporary file.
        struct Lend {
            std::fstream& mine;
            std::fstream& lent;
            ~Lend() {
                // Cleared before the swap, because the exception mask travels with the stream.
                mine.exceptions(std::ios::goodbit);
                mine.swap(lent);
            }
        } lend{file_, out.stream()};
        file_.swap(out.stream());
        // Has to follow the swap for the same reason: set earlier, the mask would go to the other
        // stream.
        file_.exceptions(std::ios::failbit | std::ios::badbit);

        writeHeader();
        const char reserved[kReserved] = {};
        file_.write(reserved, kReserved);
        writeValue(file_, uint8_t{1});
        for (const float v : {start, dz, 0.0f, 0.0f}) writeValue(file_, v);
        for (size_t k = 0; k < n; ++k) {
            writeLayer(data.layers[reversed ? n - 1 - k : k], start + static_cast<float>(k) * dz, m);
            progress.reach(static_cast<double>((k + 1) * 100 / n));
        }
        // The terminator carries the top of the last layer as its height, since readLayer reads a
        // float before each count.
        writeValue(file_, start + static_cast<float>(n) * dz);
        writeValue(file_, kEndOfLayers);
    }
    // The block above has to be closed first, so that out holds its own stream again.
    if (!out.commit()) return -1;
    progress.finish();
    return 0;
}

}  // namespace tvmesh
