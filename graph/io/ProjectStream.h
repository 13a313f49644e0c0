#pragma once
// Little-endian records of project files: an output that counts what it wrote and reports progress
// against an expected total, and an input that knows how many bytes remain, so that every count is
// checked against them before anything is allocated, and that refuses numbers no scene can take.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "mesh/Mat4.h"
#include "mesh/Progress.h"

namespace graph {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "project records are copied as they lie in memory");
static_assert(sizeof(tvmesh::Vec3) == 12 && sizeof(tvmesh::Vec2) == 8 && sizeof(tvmesh::Mat4) == 64,
              "points and matrices move as raw arrays of floats");

// A project file that is truncated, inconsistent or holds numbers no scene can take. Not a
// std::runtime_error: the load reports it as an unreadable file, not as a failure of the program.
class ProjectFormatError : public std::exception {
public:
    explicit ProjectFormatError(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// Whole percentages of a position within a total, never above 100 (the total may be an estimate).
class ProgressSink {
public:
    ProgressSink(ProgressCallback cb, void* user, uint64_t total) : cb_(cb), user_(user), total_(total) {}
    void report(uint64_t position) const {
        if (!cb_) return;
        const uint64_t percent = total_ > 0 ? position * 100 / total_ : 100;
        cb_(static_cast<unsigned>(percent < 100 ? percent : 100), user_);
    }
    void finish() const {
        if (cb_) cb_(100, user_);
    }

private:
    ProgressCallback cb_;
    void* user_;
    uint64_t total_;
};

class ProjectOutput {
public:
    ProjectOutput(std::ostream& out, ProgressSink progress) : out_(out), progress_(progress) {}

    void write(const void* data, uint64_t n) {
        out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        position_ += n;
    }
    void i32(int32_t v) { write(&v, 4); }
    void u32(uint32_t v) { write(&v, 4); }
    void byte(uint8_t v) { write(&v, 1); }
    void f32(float v) { write(&v, 4); }
    void matrix(const tvmesh::Mat4& m) { write(m.m, 64); }
    uint64_t position() const { return position_; }
    void report() const { progress_.report(position_); }
    void finish() const { progress_.finish(); }
    // False once a write failed (a full disk among others).
    bool good() const { return out_.good(); }

private:
    std::ostream& out_;
    ProgressSink progress_;
    uint64_t position_ = 0;
};

class ProjectInput {
public:
    // `size` is the file's; the stream stands at `position`.
    ProjectInput(std::istream& in, uint64_t size, uint64_t position, ProgressSink progress)
        : in_(in), size_(size), position_(position), progress_(progress) {}

    uint64_t position() const { return position_; }
    uint64_t remaining() const { return size_ - position_; }
    void report() const { progress_.report(position_); }
    void finish() const { progress_.finish(); }

    void read(void* out, uint64_t n);
    void skip(uint64_t n);
    int32_t i32() { return value<int32_t>(); }
    uint32_t u32() { return value<uint32_t>(); }
    uint8_t byte() { return value<uint8_t>(); }
    // Only finite numbers are taken.
    float f32();
    tvmesh::Mat4 matrix();
    // A 16-byte name field: its bytes up to the first NUL, all 16 when there is none.
    std::string name16();
    // n floats straight into place, then checked.
    void floats(float* out, uint64_t n);
    // A stored count, refused when negative or when that many records of at least `bytesEach`
    // bytes do not fit in what remains.
    uint32_t count(int64_t stored, uint64_t bytesEach, const char* what);

private:
    template <typename T>
    T value() {
        T v;
        read(&v, sizeof v);
        return v;
    }

    std::istream& in_;
    uint64_t size_;
    uint64_t position_;
    ProgressSink progress_;
};

}  // namespace graph
