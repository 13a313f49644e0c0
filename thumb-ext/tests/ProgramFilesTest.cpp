// Print files as the program's print-file writer makes them, from previews that Qt wrote as BMP
// files, and project files as the project manager saves them, shown by their providers through the
// host as the file browser shows them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Fixtures.h"
#include "ProviderHost.h"
#include "engine/TVConverter.h"
#include "graph/io/tests/ProjectTestUtil.h"
#include "testkit/TempDir.h"

using namespace thumb;
using namespace thumbtest;

namespace {

// Describes a provider by library path and class id, so that the host can run it without any
// registration.
thumbhost::ProviderEntry provider(const char* library, const char* classId) {
    thumbhost::ProviderEntry entry;
    entry.library = library;
    guidFromString(classId, &entry.classId);
    return entry;
}

// Gives the picture areas of different opacity: in a 240 by 180 ARGB image the left 120 columns
// are opaque, rows 60 to 119 on the right are half transparent, and the rest is clear. In RGB32,
// which has no alpha, the clear part is black.
QImage picture(int w, int h, QImage::Format format) {
    QImage image(w, h, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h, QColor(200, 40, 10));
    painter.fillRect(w / 2, h / 3, w / 2, h / 3, QColor(10, 200, 90, 128));
    return image;
}

TEST(ProgramFiles, PrintFilesShowTheirLastPreview) {
    testkit::TempDir dir;
    const QString image1 = QString::fromStdString(dir.file("1.bmp")), image2 = QString::fromStdString(dir.file("2.bmp"));
    // The two previews differ in size, so showing the wrong one cannot pass.
    ASSERT_TRUE(picture(80, 60, QImage::Format_RGB32).save(image1, "BMP"));
    ASSERT_TRUE(picture(240, 180, QImage::Format_ARGB32).save(image2, "BMP"));
    testkit::writeFile(dir.file("engine.out"), "G28\nG1 X10 Y10 E1\n");
    const QString engineOutput = QString::fromStdString(dir.file("engine.out"));
    const uint8_t flags[6] = {1, 0, 0, 0, 0, 0};
    struct Row {
        const char* name;
        const char* library;
        const char* classId;
        QString first, second;
        QString shown;
    };
    const char* gx = "{50AB5272-755A-4E00-B85E-F9D8F5311966}";
    const char* svgx = "{49FADCEF-EAB8-48AF-B35C-CE83D47F8CEF}";
    // An empty second name stands for a print file with one preview, which must then be the one
    // shown.
    const Row rows[] = {
        {"p.gx", THUMB_GXPEEK, gx, image1, image2, image2},
        {"first.gx", THUMB_GXPEEK, gx, image1, "", image1},
        {"p.svgx", THUMB_SVGXPEEK, svgx, image1, image2, image2},
        {"first.svgx", THUMB_SVGXPEEK, svgx, image1, "", image1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.file(row.name);
        // The writer creates the file under the row's own name, and the provider then reads that
        // same file from disk.
        ASSERT_TRUE(TVConverter().convert(QString::fromStdString(path), engineOutput, flags, SliceJob{}, row.first, row.second));
        const thumbhost::Thumbnail made = thumbhost::runProvider(provider(row.library, row.classId), path, 256);
        ASSERT_EQ(made.result, S_OK);
        // The reference is the BMP file as Qt reads it back, not the painted picture, so what
        // saving as BMP changes does not count as a difference.
        EXPECT_EQ(made.image, qtDecoding(testkit::readFile(row.shown.toStdString())));
    }
}

using ProjectFiles = project_test::ProjectTest;

TEST_F(ProjectFiles, ProjectsShowTheirPicture) {
    project_test::buildPlate(scene);
    // At 256 by 256 the pictures are exactly as large as the thumbnail asked for below.
    const QImage pictures[] = {picture(256, 256, QImage::Format_RGB32), picture(256, 256, QImage::Format_ARGB32)};
    const char* svp = "{0C048A7F-A9E0-4AB6-8677-77190C9AD7F7}";
    for (const QImage& shown : pictures) {
        SCOPED_TRACE(shown.hasAlphaChannel() ? "32 bits" : "24 bits");
        // Both rounds save under the same name, so the second must replace the first one's
        // picture.
        ASSERT_EQ(save("plate.svp", shown), 0);
        const thumbhost::Thumbnail made = thumbhost::runProvider(provider(THUMB_SVPPEEK, svp), dir.file("plate.svp"), 256);
        ASSERT_EQ(made.result, S_OK);
        // No BMP file is at hand here, so the result is compared with the picture itself; the
        // conversion gives the RGB32 one full alpha.
        EXPECT_EQ(made.image, shown.convertToFormat(QImage::Format_ARGB32));
    }
}

}  // namespace
