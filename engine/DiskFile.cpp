/*
 * Reads a disk file through a stream, or writes it through a replacing file that takes the
 * target's place on commit. open() selects one of the two, and read(), write() and seek() act on
 * whichever is open, giving -1 where none fits.
 */
#include "DiskFile.h"

#include <stdexcept>

#include "base/FileUtil.h"

namespace tvslicer {

DiskFile::DiskFile(std::string path) : path_(std::move(path)) {}

DiskFile::~DiskFile() { discard(); }

void DiskFile::discard() {
    if (in_.is_open()) in_.close();
    out_.reset();
}

void DiskFile::open(bool write) {
    discard();
    if (write) {
        out_ = std::make_unique<base::ReplacingFile>(path_, true);
        if (!out_->isOpen()) {
            out_.reset();
            throw std::runtime_error("fail to open file " + path_);
        }
    } else if (!base::openFileStream(in_, path_, true, false)) {
        throw std::runtime_error("fail to open file " + path_);
    }
}

void DiskFile::close() {
    if (in_.is_open()) in_.close();
    if (!out_) return;
    const bool written = out_->commit();
    // Dropped before the throw, so the object is closed even when the commit failed.
    out_.reset();
    if (!written) throw std::runtime_error("fail to write file " + path_);
}

void DiskFile::flush() {
    if (out_) out_->stream().flush();
}

int DiskFile::read(char* buf, int len) {
    if (!in_.is_open()) return -1;
    in_.read(buf, len);
    const auto n = static_cast<int>(in_.gcount());
    // A short read sets the end and fail flags. With 10 bytes left, a read of 16 returns 10 and
    // the next returns 0.
    if (in_.eof()) in_.clear();
    return n;
}

int DiskFile::write(const char* buf, int len) {
    if (!out_) return -1;
    std::fstream& s = out_->stream();
    s.write(buf, len);
    return s.good() ? len : -1;
}

int DiskFile::seek(long offset, int whence) {
    if (whence < 0 || whence > 2) return -1;
    const std::ios_base::seekdir dir = whence == 0 ? std::ios_base::beg : whence == 1 ? std::ios_base::cur : std::ios_base::end;
    if (in_.is_open()) {
        // seekg() does nothing on a stream whose fail flag is still set.
        in_.clear();
        return in_.seekg(offset, dir) ? 0 : -1;
    }
    if (out_) return out_->stream().seekp(offset, dir) ? 0 : -1;
    return -1;
}

}  // namespace tvslicer
