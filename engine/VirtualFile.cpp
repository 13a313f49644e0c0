#include "VirtualFile.h"

#include <climits>

namespace tvslicer {

VirtualFile::VirtualFile() : buf_(std::make_unique<TVStreamBuf>(*this)) {}

VirtualFile::~VirtualFile() = default;

TVStreamBuf::int_type TVStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const int n = file_.read(buffer_, kBufferSize);
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
}

TVStreamBuf::int_type TVStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return file_.write(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TVStreamBuf::xsputn(const char* s, std::streamsize n) {
    if (n <= 0) return 0;
    // One write call per block; a block beyond the int range is cut to what one call can take.
    const int len = n > INT_MAX ? INT_MAX : static_cast<int>(n);
    const int written = file_.write(s, len);
    return written < 0 ? 0 : written;
}

int TVStreamBuf::sync() {
    file_.flush();
    return 0;
}

TVStreamBuf::pos_type TVStreamBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) {
    // The file stands past the bytes still unread in the get buffer; a relative seek starts from
    // the stream's own position.
    const off_type unread = egptr() - gptr();
    setg(buffer_, buffer_, buffer_);
    const int whence = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? 1 : 2;
    const off_type fileOffset = whence == 1 ? off - unread : off;
    if (file_.seek(static_cast<long>(fileOffset), whence) != 0) return pos_type(off_type(-1));
    return pos_type(off);
}

TVStreamBuf::pos_type TVStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace tvslicer
