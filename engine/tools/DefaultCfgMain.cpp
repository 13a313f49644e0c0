// Writes the engine folder's base parameter file "default-fdm.cfg" from the parameter defaults.
#include <cstdio>
#include <exception>
#include <memory>

#include "engine/DiskFile.h"
#include "engine/SliceParamFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    try {
        initSliceParamEnums();
        SliceParams params;
        defaultSliceParams(params);
        writeSliceParams(std::make_shared<tvslicer::DiskFile>(argv[1]), params);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
