#pragma once
// The models of bench_outside_models, none made here: CGAL's demo meshes (libcgal-demo), assimp's
// test models (assimp-testmodels), OpenSCAD's examples, prusa-slicer's shape gallery and the printer
// platforms of Cura (its .deb, fetched with apt-get download, unpacked, not installed), each placed
// on the plate as a user would load it and saved with the program's automatic supports. They are
// made once into a cache folder, so that every engine build is judged on the same files.
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct OutsideModel {
    std::string name;    // source, then the path under the source's folder, as one file name
    std::string source;  // "cgal", "assimp", "openscad", "prusa" or "cura"
    std::string origin;  // the file it came from
    size_t triangles = 0;
    double scale = 1;                 // below 1 where it had to shrink to fit the plate
    double sizeMm[3] = {0, 0, 0};     // as placed
    long lineShapes = 0, treeShapes = 0;  // of the automatic supports; 0: the generator placed none
};

// The folder's files of a model: the placed model and its automatic line and tree supports.
std::filesystem::path modelFile(const std::filesystem::path& folder, const std::string& name);
std::filesystem::path supportFile(const std::filesystem::path& folder, const std::string& name, bool tree);

// The 64-bit FNV-1a hash of a file's bytes in hex, or "" when it cannot be read.
std::string fileHash(const std::filesystem::path& path);

// The model set in folder, made there first when it holds no complete list or when remake is set.
// Conversions by the outside programs run on up to jobs threads; the list of the models left out,
// and why, is folder/skipped.tsv.
std::vector<OutsideModel> outsideModels(const std::filesystem::path& folder, bool remake, unsigned jobs);

}  // namespace bench
