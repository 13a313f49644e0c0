#pragma once
// Helpers of the picture-button tests: one solid colour per state picture, so that what a button
// draws tells which picture it shows, and real mouse input through the window of a shown container.
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <string>

#include "testkit/TempDir.h"

// The state pictures as files of one colour each.
class StatePictures {
public:
    StatePictures() {
        for (const auto& state : kStates) {
            QPixmap pix(8, 8);
            pix.fill(state.colour);
            pix.save(path(state.name), "PNG");
        }
    }
    QString path(const char* state) const { return QString::fromStdString(dir_.file(std::string(state) + ".png")); }

    // The state whose picture the widget draws ("none" when it draws none of them).
    static QString shown(QWidget* widget) {
        const QColor centre = widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
        for (const auto& state : kStates)
            if (centre == state.colour) return QString::fromLatin1(state.name);
        return QStringLiteral("none");
    }

private:
    struct State {
        const char* name;
        QColor colour;
    };
    static constexpr int kStateCount = 5;
    inline static const State kStates[kStateCount] = {{"normal", QColor(255, 0, 0)},
                                                      {"pressed", QColor(0, 255, 0)},
                                                      {"hover", QColor(0, 0, 255)},
                                                      {"expand", QColor(255, 255, 0)},
                                                      {"disabled", QColor(0, 255, 255)}};
    testkit::TempDir dir_;
};

// Mouse input as the window system delivers it to the container's window, which turns it into
// enter, leave, move, press and release events of the widget under the mouse.
class Mouse {
public:
    explicit Mouse(QWidget* top) : top_(top) {}
    void move(QWidget* widget, QPoint pos) {
        at_ = widget->mapTo(top_, pos);
        QTest::mouseMove(top_->windowHandle(), at_);
    }
    void press() { QTest::mousePress(top_->windowHandle(), Qt::LeftButton, Qt::NoModifier, at_); }
    void release() { QTest::mouseRelease(top_->windowHandle(), Qt::LeftButton, Qt::NoModifier, at_); }
    void click() {
        press();
        release();
    }

private:
    QWidget* top_;
    QPoint at_;
};
