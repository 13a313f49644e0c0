/*
 * Serves a fixed byte string through one cursor: Read copies from it and moves it on, Seek places
 * it, and Stat gives the full length. Reads and seeks are logged before the failure flags are
 * looked at, so an injected failure still shows in the log.
 */
#pragma once
// An IStream over bytes in memory that records every call, for the tests: the reads it answered
// (sizes asked), the seeks, and whether it still has references. Failures can be injected.
#include <cstring>
#include <string>
#include <vector>

#include "ComAbi.h"

namespace thumbtest {

using namespace thumb;

class MemoryStream final : public IStream {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    std::vector<ULONG> reads;         // count asked by each Read
    std::vector<std::uint64_t> seeks;  // target of each Seek
    bool failStat = false, failSeek = false, failRead = false;
    // Starts at 1 for the test's own hold, so a count of 2 means that someone else keeps a
    // reference.
    ULONG refs = 1;

    HRESULT QueryInterface(const GUID& iid, void** out) override {
        if (iid != IID_IStream && iid != IID_IUnknown) return *out = nullptr, E_NOINTERFACE;
        *out = static_cast<IStream*>(this);
        ++refs;
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, and a test can still read the count afterwards.
    ULONG Release() override { return --refs; }  // lives on the test's stack

    HRESULT Read(void* destination, ULONG count, ULONG* read) override {
        reads.push_back(count);
        if (failRead) return E_FAIL;
        // A cursor at or past the end gives 0 instead of letting the subtraction wrap. With 10
        // bytes and the cursor at 8, a request for 4 copies 2 and returns S_FALSE.
        const std::size_t n = at_ < bytes_.size() ? std::min<std::size_t>(count, bytes_.size() - at_) : 0;
        if (n) std::memcpy(destination, bytes_.data() + at_, n);
        at_ += n;
        if (read) *read = static_cast<ULONG>(n);
        return n < count ? S_FALSE : S_OK;
    }
    HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) override {
        seeks.push_back(static_cast<std::uint64_t>(move));
        if (failSeek || origin != STREAM_SEEK_SET || move < 0) return E_FAIL;
        // A target beyond the end is accepted, and the next Read then returns no bytes.
        at_ = static_cast<std::size_t>(move);
        if (position) *position = at_;
        return S_OK;
    }
    HRESULT Stat(STATSTG* status, std::uint32_t) override {
        if (failStat) return E_FAIL;
        *status = STATSTG{};
        status->size = bytes_.size();
        return S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_FAIL; }
    HRESULT SetSize(std::uint64_t) override { return E_FAIL; }
    HRESULT CopyTo(IStream*, std::uint64_t, std::uint64_t*, std::uint64_t*) override { return E_FAIL; }
    HRESULT Commit(std::uint32_t) override { return E_FAIL; }
    HRESULT Revert() override { return E_FAIL; }
    HRESULT LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_FAIL; }
    HRESULT UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_FAIL; }
    HRESULT Clone(IStream**) override { return E_FAIL; }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

}  // namespace thumbtest
