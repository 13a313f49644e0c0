#pragma once
// lib3mf 1.8 refuses a 3MF package whose relationships name a part the package lacks, and
// PrusaSlicer's command line writes just that: a thumbnail relationship without the thumbnail.
#include <string>

namespace graph {

// The package read from `path` with an empty part added for each part that its root relationships
// name and that is missing; empty when the file is no zip package or lacks nothing.
std::string packageWithMissingParts(const std::string& path);

}  // namespace graph
