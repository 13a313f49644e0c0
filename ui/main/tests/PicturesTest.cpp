// Every button picture that the overlay panels name is compiled in, and every state looks different
// from the normal picture.
#include <QImage>

#include <gtest/gtest.h>

#include "ui/main/ImgPushBtn.h"

namespace {

// Each row is a name and the suffixes of its states, joined into resource paths: "load" with
// "Press" gives ":/menu-loadPress". The table is kept by hand, so a new button or state is checked
// only once it is listed here.
TEST(PicturesTest, EveryNamedPictureIsCompiledIn) {
    const struct {
        const char* name;
        QStringList states;  // besides the normal picture
        bool wide;           // the edit menu's 56 x 48 buttons
    } rows[] = {
        {"load", {"Press", "Hover"}, false},
        {"support", {"Press", "Hover", "Disable"}, false},
        {"print", {"Press", "Hover", "Disable"}, false},
        {"supportOpt", {"Press", "Hover", "Disable"}, false},
        {"autoSupport", {"Press", "Hover", "Disable"}, false},
        {"clear", {"Press", "Hover", "Disable"}, false},
        {"back", {"Press", "Hover", "Disable"}, false},
        {"addDel", {"Press", "Hover", "Disable"}, false},
        {"ok", {"Press", "Hover", "Disable"}, false},
        {"add", {"Press", "Hover", "Disable"}, false},
        {"del", {"Press", "Hover"}, false},
        {"sel", {"Press", "Hover"}, false},
        {"close", {"Press", "Hover"}, false},
        {"view", {"Press", "Hover", "Expand"}, true},
        {"move", {"Press", "Hover", "Expand", "Disable"}, true},
        {"rotate", {"Press", "Hover", "Expand", "Disable"}, true},
        {"scale", {"Press", "Hover", "Expand", "Disable"}, true},
        {"cut", {"Press", "Hover", "Expand", "Disable"}, true},
        {"extruder", {"Press", "Hover", "Expand", "Disable"}, true},
    };
    for (const auto& row : rows) {
        const QString base = QStringLiteral(":/menu-") + QLatin1String(row.name);
        const QPixmap normal = loadButtonPixmap(base);
        // A null pixmap has height 0, so the test must stop here before the division below; later
        // rows then go unchecked.
        ASSERT_FALSE(normal.isNull()) << row.name;
        const double aspect = double(normal.width()) / normal.height();
        // Only the proportion counts, not the resolution: 112 x 96 passes as well as 56 x 48,
        // while 57 x 48 fails.
        EXPECT_DOUBLE_EQ(aspect, row.wide ? 56.0 / 48.0 : 1.0) << row.name;
        for (const QString& state : row.states) {
            const QPixmap pix = loadButtonPixmap(base + state);
            ASSERT_FALSE(pix.isNull()) << row.name << " " << state.toStdString();
            // Images of different sizes already compare unequal, so without this check a wrongly
            // sized state would pass the next one.
            EXPECT_EQ(pix.size(), normal.size()) << row.name << " " << state.toStdString();
            // States are compared with the normal picture only, so two states that look alike
            // still pass.
            EXPECT_NE(pix.toImage(), normal.toImage()) << row.name << " " << state.toStdString();
        }
    }
}

// The test above relies on this null result to notice a missing picture.
TEST(PicturesTest, EmptyOrUnknownPathGivesNoPicture) {
    EXPECT_TRUE(loadButtonPixmap(QString()).isNull());
    EXPECT_TRUE(loadButtonPixmap(QStringLiteral(":/menu-nothing")).isNull());
}

}  // namespace
