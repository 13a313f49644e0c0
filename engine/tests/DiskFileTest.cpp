/*
 * Checks DiskFile on real files in a temporary folder, by direct calls and through standard
 * streams on its stream buffer. Reads must give exact positions, and -1 while the file is not
 * open. Writes must replace the old content only at close(), and leave it alone when the object
 * goes away without one.
 */
#include <gtest/gtest.h>

#include <istream>
#include <ostream>

#include "engine/DiskFile.h"
#include "testkit/TempDir.h"

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;
using tvslicer::DiskFile;

TEST(DiskFile, NotOpenGivesMinusOne) {
    TempDir dir;
    DiskFile f(dir.file("x"));
    char buf[4];
    EXPECT_EQ(f.read(buf, 4), -1);
    EXPECT_EQ(f.write("ab", 2), -1);
    EXPECT_EQ(f.seek(0, 0), -1);
}

TEST(DiskFile, ReadAndSeek) {
    TempDir dir;
    const std::string path = dir.file("x");
    writeFile(path, "0123456789");
    DiskFile f(path);
    f.open(false);
    char buf[16] = {};
    EXPECT_EQ(f.read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    struct Row {
        long offset;
        int whence;
        int result;
        char next;
    } rows[] = {{2, 0, 0, '2'}, {1, 1, 0, '4'}, {-2, 2, 0, '8'}, {0, 3, -1, '9'}, {0, -1, -1, 0}};
    // Each row starts where the last read ended: seeking to 2 reads '2', one on from 3 reads '4',
    // two before the end reads '8'. The refused whence 3 must not move the position, so '9'
    // follows; a next of 0 skips the read.
    for (const Row& r : rows) {
        EXPECT_EQ(f.seek(r.offset, r.whence), r.result) << r.offset << " " << r.whence;
        if (r.next) {
            EXPECT_EQ(f.read(buf, 1), 1);
            EXPECT_EQ(buf[0], r.next);
        }
    }
    EXPECT_EQ(f.read(buf, 16), 0);
    f.close();
    EXPECT_EQ(f.read(buf, 1), -1);
}

TEST(DiskFile, StreamReadsPastTheBuffer) {
    TempDir dir;
    const std::string path = dir.file("x");
    std::string content;
    for (int i = 0; i < 3000; ++i) content += std::to_string(i) + "\n";
    ASSERT_GT(content.size(), 4096u * 2);
    writeFile(path, content);
    DiskFile f(path);
    f.open(false);
    std::istream in(f.streamBuf());
    std::string line;
    int expected = 0;
    while (std::getline(in, line)) EXPECT_EQ(line, std::to_string(expected++));
    EXPECT_EQ(expected, 3000);
    // The loop ended with failbit set, and seekg does nothing on a failed stream.
    in.clear();
    in.seekg(4, std::ios::beg);
    std::getline(in, line);
    EXPECT_EQ(line, "2");
    // The stream stands at 6 after "2\n", so two more bytes skip "3\n" and land on 8.
    in.seekg(2, std::ios::cur);  // from the stream's position, not the file's read-ahead
    std::getline(in, line);
    EXPECT_EQ(line, "4");
}

TEST(DiskFile, WrittenFileAppearsOnClose) {
    TempDir dir;
    const std::string path = dir.file("x");
    writeFile(path, "old");
    DiskFile f(path);
    f.open(true);
    std::ostream out(f.streamBuf());
    out << "new" << 'C' << std::flush;
    EXPECT_EQ(readFile(path), "old");
    f.close();
    EXPECT_EQ(readFile(path), "newC");
}

TEST(DiskFile, AbandonedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("x");
    writeFile(path, "old");
    {
        DiskFile f(path);
        f.open(true);
        EXPECT_EQ(f.write("partial", 7), 7);
    }
    EXPECT_EQ(readFile(path), "old");
    // A single entry means no partly written file stays beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
