#pragma once
// The control panel's chart of the last three minutes of current and target temperatures of every
// heater, sampled once a second from the printer data cache while a printer is connected. Current
// temperatures are translucent areas, targets lines, in each heater's colour, over grey bands.
#include <QColor>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_plot_item.h>

class QwtPlotCurve;

// The background: bands darkening downwards every step, dashed lines, and the unit at the top left.
class _CtrlTempBack : public QwtPlotItem {
public:
    _CtrlTempBack(double minimum, double maximum, double step, int window);
    ~_CtrlTempBack() override;

    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;
    void setPixelSize(int pixels) { pixelSize_ = pixels; }

private:
    double minimum_, maximum_, step_;
    int window_;
    int darkFactor_;
    int pixelSize_ = 12;
};

class CtrlTempPlot : public QwtPlot {
public:
    // One colour per heater: right extruder, left extruder, platform.
    CtrlTempPlot(const QColor& heater0, const QColor& heater1, const QColor& heater2);
    ~CtrlTempPlot() override;

    void setConnected(bool connect);
    void setFontSize(int level, const int* pixels);
    void replot() override;

    // Tests and benchmarks: the sampling period (1000 ms) and one tick as the timer would run it.
    void setTickMs(int ms) { tickMs_ = ms; }
    void tick();
    const QVector<double>& times() const { return times_; }
    const QVector<double>& values(int curve) const { return values_[curve]; }
    int attachedCurves() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    static constexpr int kCurves = 6;
    static constexpr int kWindow = 180;

    QwtPlotCurve* curves_[kCurves];
    QVector<double> times_;
    QVector<double> values_[kCurves];
    int timerId_ = 0;
    int tickMs_ = 1000;
    _CtrlTempBack* back_;
};
