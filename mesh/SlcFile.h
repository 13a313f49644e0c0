#pragma once
// SLC, the published slice-contour format of 3D Systems, in the subset of version 2.0 with one
// sampling table entry and no gaps: a text header, a sampling entry, then layers of closed
// boundaries. Written in millimetres only.
#include <cstdint>
#include <fstream>
#include <string>

#include "Mesh.h"
#include "Progress.h"

namespace tvmesh {

class SlcFile {
public:
    // Results of load.
    enum : uint8_t {
        kOk = 0,
        kNotFinite = 251,  // a length that is not a finite number
        kGaps = 252,
        kSamplingTable = 253,
        kBadHeader = 254,
        kCannotOpen = 255,
    };

    // Fills data from path. A file that ends early, or whose counts run past its end, throws
    // std::ios_base::failure.
    uint8_t load(slc_data_t& data, const std::string& path, ProgressCallback cb, void* user);
    // Writes data with every point and layer height through m; 0 or -1. A write error throws.
    int save(const std::string& path, const slc_data_t& data, const Mat4& m, ProgressCallback cb, void* user);

private:
    bool readHeader(bool& inches);
    bool readLayer(SlcLayer& layer, float scale, uint8_t& result);
    void writeHeader();
    void writeLayer(const SlcLayer& layer, float z, const Mat4& m);

    std::fstream file_;
    uint64_t size_ = 0;
};

}  // namespace tvmesh
