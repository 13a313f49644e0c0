#pragma once
// The engine parameter file: INI text with the 18 top-level keys, then the 33 sections, each key
// on its own line as "key = value", in the order and with the names of the parameter table.
#include <iosfwd>
#include <memory>
#include <string>

#include "SliceParams.h"
#include "VirtualFile.h"

// The file's text for a clamped copy of params. Throws std::out_of_range "bimap<>: invalid key"
// for an enum value without a name.
std::string formatSliceParams(const SliceParams& params);

// Writes formatSliceParams(params) into the file. Every value is formatted before the file is
// opened, so a bad enum value leaves no partly written file. Throws on open and write failures.
void writeSliceParams(std::shared_ptr<tvslicer::IVirtualFile> file, const SliceParams& params);

// Reads the INI text: missing or malformed values keep their defaults, then everything is clamped.
// The open failure and INI syntax errors (boost::property_tree::ini_parser_error) escape, and out
// is then unchanged.
void readSliceParams(std::istream& in, SliceParams& out);
void readSliceParams(std::shared_ptr<tvslicer::IVirtualFile> file, SliceParams& out);
