#pragma once
// A file of the engine's file abstraction on a disk path. Writing goes to a temporary file beside
// the target, which close() renames over it: a write that fails, or is abandoned by destroying the
// file without close(), leaves the old file as it was.
#include <fstream>
#include <memory>
#include <string>

#include "VirtualFile.h"

namespace base {
class ReplacingFile;
}

namespace tvslicer {

class DiskFile : public VirtualFile {
public:
    // path in the file system's own encoding.
    explicit DiskFile(std::string path);
    ~DiskFile() override;

    // Throws std::runtime_error "fail to open file " + path.
    void open(bool write) override;
    // After writing: puts the written file in place, and throws std::runtime_error
    // "fail to write file " + path when that fails.
    void close() override;
    void flush() override;
    int read(char* buf, int len) override;
    int write(const char* buf, int len) override;
    int seek(long offset, int whence) override;

private:
    void discard();

    std::string path_;
    std::fstream in_;
    std::unique_ptr<base::ReplacingFile> out_;
};

}  // namespace tvslicer
