/*
 * Takes typed values from a binary stream and turns a shortage or a failed read into a
 * ProjectFormatError. Whatever is read passes through read(), which compares the request with what
 * remains before it touches the stream and moves position_ only on success. Floats then go through
 * a check for NaN and infinity.
 */
#include "ProjectStream.h"

#include <cmath>
#include <cstring>

namespace graph {

namespace {

void checkFinite(const float* values, uint64_t n, uint64_t position) {
    for (uint64_t i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            throw ProjectFormatError("a number that is not finite before byte " + std::to_string(position));
}

}  // namespace

void ProjectInput::read(void* out, uint64_t n) {
    if (n > remaining())
        throw ProjectFormatError("the file ends at byte " + std::to_string(size_) + ", " + std::to_string(n) +
                                 " bytes are needed at byte " + std::to_string(position_));
    in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    if (!in_) throw ProjectFormatError("cannot read at byte " + std::to_string(position_));
    position_ += n;
}

void ProjectInput::skip(uint64_t n) {
    // Seeking past the end need not fail on a file stream, so the length is compared first.
    if (n > remaining()) throw ProjectFormatError("a block runs past the end of the file");
    in_.seekg(static_cast<std::streamoff>(n), std::ios::cur);
    if (!in_) throw ProjectFormatError("cannot skip at byte " + std::to_string(position_));
    position_ += n;
}

float ProjectInput::f32() {
    float v;
    floats(&v, 1);
    return v;
}

tvmesh::Mat4 ProjectInput::matrix() {
    tvmesh::Mat4 m;
    floats(m.m, 16);
    return m;
}

std::string ProjectInput::name16() {
    char raw[16];
    read(raw, 16);
    return std::string(raw, strnlen(raw, 16));
}

void ProjectInput::floats(float* out, uint64_t n) {
    read(out, 4 * n);
    checkFinite(out, n, position_);
}

uint32_t ProjectInput::count(int64_t stored, uint64_t bytesEach, const char* what) {
    if (stored < 0) throw ProjectFormatError(std::string("negative ") + what);
    const uint64_t n = static_cast<uint64_t>(stored);
    // Dividing the remainder avoids a product that could overflow: with 100 bytes left and 12 per
    // record, 100 / 12 gives 8, so a count of 9 is refused.
    if (n > UINT32_MAX || (bytesEach > 0 && n > remaining() / bytesEach))
        throw ProjectFormatError(std::string("more ") + what + " than the file can hold (" + std::to_string(n) + ")");
    return static_cast<uint32_t>(n);
}

}  // namespace graph
