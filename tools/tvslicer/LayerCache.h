#pragma once
// One value per layer, worked out at most once by whichever thread asks first: layers are planned
// side by side, and each is the neighbour of several others.
#include <mutex>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace tvslicer {

class LayerCache {
public:
    // Forgets every value; not while another thread reads.
    void reset(size_t layers) {
        values_ = std::vector<ClipperLib::Paths>(layers);
        done_ = std::vector<std::once_flag>(layers);
    }
    size_t size() const { return values_.size(); }

    template <class Make>
    const ClipperLib::Paths& get(size_t layer, const Make& make) {
        std::call_once(done_[layer], [&] { values_[layer] = make(); });
        return values_[layer];
    }

private:
    std::vector<ClipperLib::Paths> values_;
    std::vector<std::once_flag> done_;
};

}  // namespace tvslicer
