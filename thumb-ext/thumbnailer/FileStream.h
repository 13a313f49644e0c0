#pragma once
// A read-only IStream over an open file, as the shell hands a provider the file it shows.
#include <cstdio>
#include <string>

#include "ComAbi.h"

namespace thumbhost {

class FileStream final : public thumb::IStream {
public:
    // Null when the file cannot be opened or is no regular file (a fifo, a device, a folder); the
    // stream starts with one reference.
    static FileStream* open(const std::string& path);

    thumb::HRESULT QueryInterface(const thumb::GUID& iid, void** out) override;
    thumb::ULONG AddRef() override;
    thumb::ULONG Release() override;
    thumb::HRESULT Read(void* destination, thumb::ULONG count, thumb::ULONG* read) override;
    thumb::HRESULT Write(const void*, thumb::ULONG, thumb::ULONG*) override;
    thumb::HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) override;
    thumb::HRESULT SetSize(std::uint64_t) override;
    thumb::HRESULT CopyTo(IStream*, std::uint64_t, std::uint64_t*, std::uint64_t*) override;
    thumb::HRESULT Commit(std::uint32_t) override;
    thumb::HRESULT Revert() override;
    thumb::HRESULT LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override;
    thumb::HRESULT UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override;
    thumb::HRESULT Stat(thumb::STATSTG* status, std::uint32_t flags) override;
    thumb::HRESULT Clone(IStream**) override;

private:
    explicit FileStream(int fd) : fd_(fd) {}
    ~FileStream();
    int fd_;
    thumb::ULONG refs_ = 1;
};

}  // namespace thumbhost
