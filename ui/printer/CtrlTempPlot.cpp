/*
 * Keeps a sliding history of six temperature series and draws it over a banded background item.
 * While connected, a timer runs tick(), which copies the cached readings into the value lists and
 * ends in replot(), where the lists are handed to the Qwt curves before the base class paints.
 * Curves 0 to 2 hold current values and 3 to 5 the targets of the same heaters, so i and i + 3
 * belong together. Disconnecting stops the timer and empties the history.
 */
#include "CtrlTempPlot.h"

#include <QPainter>
#include <QTimerEvent>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include "ComDatMgr.h"
#include "app/UiTextTable.h"

namespace {
constexpr double kMinimum = 0;
constexpr double kMaximum = 300;
constexpr double kStep = 50;
}  // namespace

_CtrlTempBack::_CtrlTempBack(double minimum, double maximum, double step, int window)
    : minimum_(minimum), maximum_(maximum), step_(step), window_(window) {
    // A step of 0 or less counts as no bands and avoids the division. A range of 0 to 300 by 50
    // gives 6 bands and a factor of 100 + 50 / 6 = 108, which divides the brightness by 1.08 from
    // one band to the next.
    const int bands = step > 0 ? static_cast<int>((maximum - minimum) / step) : 0;
    darkFactor_ = 100 + (bands > 0 ? 50 / bands : 0);
}

_CtrlTempBack::~_CtrlTempBack() = default;

void _CtrlTempBack::draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                         const QRectF& canvasRect) const {
    painter->save();
    QPen pen(Qt::white);
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    // No bands for a step of 0 or a range narrower than one step: the loop would never end or
    // draw nothing sensible.
    if (step_ > 0 && maximum_ - minimum_ >= step_) {
        QColor colour(Qt::lightGray);
        // The 0.1 of slack lets the pass at the minimum itself run, so that its dashed line is
        // drawn too: 300, 250 and so on down to 0 makes seven lines.
        for (double v = maximum_; v > minimum_ - 0.1; v -= step_) {
            const double top = yMap.transform(v);
            const double bottom = yMap.transform(v - step_);
            painter->fillRect(QRectF(canvasRect.left(), top, canvasRect.width(), bottom - top), colour);
            painter->drawLine(QPointF(canvasRect.left(), top), QPointF(canvasRect.right(), top));
            colour = colour.darker(darkFactor_);
        }
    }
    // Vertical lines every tenth of the window, but at least one sample apart.
    const int every = std::max(1, window_ / 10);
    // A window of 180 gives a line every 18 samples, eleven from 0 to 180.
    for (int t = 0; t < window_ + 0.1; t += every) {
        const double x = xMap.transform(t);
        painter->drawLine(QPointF(x, yMap.transform(minimum_)), QPointF(x, yMap.transform(maximum_)));
    }
    QFont font = painter->font();
    font.setPixelSize(pixelSize_);
    painter->setFont(font);
    painter->setPen(Qt::black);
    // Hung from the top of the band by the font's own height: a fixed baseline cut the larger sizes.
    const QPoint corner(static_cast<int>(xMap.transform(0) + 2), static_cast<int>(yMap.transform(maximum_) + 2));
    painter->drawText(QRect(corner, QFontMetrics(font).size(0, UiTextTable::text(0))), Qt::AlignLeft | Qt::AlignTop,
                      UiTextTable::text(0));
    painter->restore();
}

CtrlTempPlot::CtrlTempPlot(const QColor& heater0, const QColor& heater1, const QColor& heater2)
    : back_(new _CtrlTempBack(kMinimum, kMaximum, kStep, kWindow)) {
    const QColor colours[3] = {heater0, heater1, heater2};
    for (int i = 0; i < kCurves; ++i) {
        curves_[i] = new QwtPlotCurve(QString());
        QColor pen = colours[i % 3];
        QColor brush = colours[i % 3];
        if (i < 3) {
            pen.setAlpha(72);
            brush.setAlpha(72);
        } else {
            pen.setAlpha(192);
            brush = Qt::transparent;
        }
        curves_[i]->setPen(pen, 0, Qt::SolidLine);
        curves_[i]->setBrush(QBrush(brush, Qt::SolidPattern));
        curves_[i]->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    }
    // The left extruder's curves, 1 and 4, stay detached until setConnected() finds two tools.
    for (int i : {0, 2, 3, 5}) curves_[i]->attach(this);
    canvas()->setStyleSheet(QStringLiteral("border: none;"));
    plotLayout()->setAlignCanvasToScales(true);
    // Attached last yet painted first: Qwt draws items by ascending z, which curves set above a
    // plain item's 0. The plot deletes its attached items, this one included.
    back_->attach(this);
    setAxisScale(QwtPlot::yLeft, kMinimum, kMaximum, kStep);
    setAxisScale(QwtPlot::xBottom, 0, kWindow);
    enableAxis(QwtPlot::xBottom, false);
}

CtrlTempPlot::~CtrlTempPlot() {
    // Detached curves are not the plot's to delete.
    for (QwtPlotCurve* curve : curves_)
        if (!curve->plot()) delete curve;
}

int CtrlTempPlot::attachedCurves() const {
    int n = 0;
    for (const QwtPlotCurve* curve : curves_) n += curve->plot() ? 1 : 0;
    return n;
}

void CtrlTempPlot::setConnected(bool connect) {
    if (connect) {
        const bool two = ComDatMgr::instance()->info.toolCount == 2;
        // The tool count is read only here, so the cache must hold the printer's info before this
        // call. Attaching to null detaches.
        for (int i : {1, 4}) curves_[i]->attach(two ? this : nullptr);
        // A repeated call keeps the running timer; starting another would lose the first one's id,
        // and it could not be killed.
        if (timerId_ == 0) timerId_ = startTimer(tickMs_);
        return;
    }
    if (timerId_ != 0) killTimer(timerId_);
    timerId_ = 0;
    times_.clear();
    for (QVector<double>& v : values_) v.clear();
    replot();
}

void CtrlTempPlot::setFontSize(int level, const int* pixels) {
    if (level == 0) setFixedSize(470, 165);
    else setFixedSize(705, 247);
    QFont font = axisWidget(QwtPlot::yLeft)->font();
    font.setPixelSize(pixels[0]);
    setAxisFont(QwtPlot::yLeft, font);
    back_->setPixelSize(pixels[0]);
    replot();
}

void CtrlTempPlot::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timerId_) tick();
}

void CtrlTempPlot::tick() {
    const ComTemp& t = ComDatMgr::instance()->temp;
    const int sample[kCurves] = {t.rightCurrent, t.leftCurrent, t.platformCurrent,
                                 t.rightTarget, t.leftTarget, t.platformTarget};
    for (int i = 0; i < kCurves; ++i) values_[i].append(sample[i]);
    // Times and values must stay equally long. The times grow to 0..179 and then stay fixed; from
    // sample 181 on each value list drops its oldest entry instead, so the curves slide left under
    // constant x positions.
    if (times_.size() < kWindow) {
        times_.append(times_.size());
    } else {
        for (QVector<double>& v : values_) v.removeFirst();
    }
    replot();
}

void CtrlTempPlot::replot() {
    for (int i = 0; i < kCurves; ++i) curves_[i]->setSamples(times_, values_[i]);
    QwtPlot::replot();
}
