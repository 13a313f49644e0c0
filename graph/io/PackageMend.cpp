/*
 * Mends a zip package in memory: the file's bytes are copied into a libzip buffer source, the
 * targets listed in _rels/.rels are looked up in the archive, and an empty entry is added for each
 * one not found. Closing the archive writes the new zip into that same source, from which the
 * result is read back. The file on disk is only read.
 */
#include "PackageMend.h"

#include <QXmlStreamReader>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace graph {

namespace {

// A relationships part is a few hundred bytes; anything far larger is not worth reading.
constexpr zip_uint64_t kMaxRelationshipsSize = 1 << 20;

// Discarding drops pending changes, so an early return writes no half-mended archive.
struct ArchiveClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// An unknown size, an oversized part or a short read gives an empty string, just as a missing part
// does.
std::string entryText(zip_t* archive, const char* name) {
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxRelationshipsSize)
        return {};
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file) return {};
    std::string text(stat.size, '\0');
    const zip_int64_t read = zip_fread(file, &text[0], stat.size);
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(stat.size) ? text : std::string();
}

// Part names of the relationship targets, without the leading '/'.
std::vector<std::string> relationshipTargets(const std::string& relationships) {
    std::vector<std::string> targets;
    QXmlStreamReader xml(QByteArray::fromStdString(relationships));
    // Malformed XML also ends the loop; the targets found before the error are kept.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship")) continue;
        QString target = xml.attributes().value(QLatin1String("Target")).toString();
        // Zip entry names carry no leading slash, so "/a/b.png" has to be looked up as "a/b.png".
        if (target.startsWith('/')) target.remove(0, 1);
        if (!target.isEmpty()) targets.push_back(target.toStdString());
    }
    return targets;
}

std::string sourceBytes(zip_source_t* source) {
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0) return {};
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = zip_source_read(source, &bytes[0], stat.size);
    zip_source_close(source);
    return read == static_cast<zip_int64_t>(stat.size) ? bytes : std::string();
}

}  // namespace

std::string packageWithMissingParts(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (original.empty()) return {};
    // libzip takes the buffer over and frees it with free() once it writes the new archive.
    void* data = std::malloc(original.size());
    if (!data) return {};
    std::memcpy(data, original.data(), original.size());
    zip_error_t error;
    zip_error_init(&error);
    Source source(zip_source_buffer_create(data, original.size(), 1, &error));
    // Without a source nothing has taken the buffer over, so it is freed here.
    if (!source) std::free(data);
    Archive archive(source ? zip_open_from_source(source.get(), 0, &error) : nullptr);
    zip_error_fini(&error);
    if (!archive) return {};
    // The archive owns the source from here on; the extra reference lets the mended bytes outlive it.
    zip_source_keep(source.get());
    bool added = false;
    for (const std::string& target : relationshipTargets(entryText(archive.get(), "_rels/.rels"))) {
        // Entries added earlier in this loop are found too, so a target named twice is added once.
        if (zip_name_locate(archive.get(), target.c_str(), 0) >= 0) continue;
        zip_source_t* empty = zip_source_buffer(archive.get(), nullptr, 0, 0);
        if (!empty || zip_file_add(archive.get(), target.c_str(), empty, 0) < 0) {
            // libzip takes a source over only when the add succeeds; after a failure it must still
            // be freed here.
            zip_source_free(empty);
            return {};
        }
        added = true;
    }
    if (!added || zip_close(archive.get()) != 0) return {};
    // A successful close has already freed the archive, so the deleter must not touch it again.
    archive.release();  // closed
    return sourceBytes(source.get());
}

}  // namespace graph
