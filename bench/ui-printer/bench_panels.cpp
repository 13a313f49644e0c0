// The printer panels' running costs. Plot: a day of one-second samples (86,400 ticks) through the
// temperature plot's timer handler at its 705 x 247 size, each replot painted at once; the cost per
// tick must stay flat (first and last thousand within 10 %), with the median under 4 ms and no tick
// over one frame (16 ms). Poll: one poll's three records (status, temperatures, progress) through
// the status panel, the temperature rows and the control panel, with texts that do not change.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" bench_panels
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <qwt_plot_canvas.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "ui/printer/ComDatMgr.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/CtrlTempPlot.h"
#include "ui/printer/MStatusDlg.h"

namespace {

// Counts the paint events of a widget: proof that every replot was painted.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

void showExposed(QWidget& widget) {
    widget.show();
    QElapsedTimer guard;
    guard.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && !guard.hasExpired(10000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double mean(const std::vector<double>& v, size_t from, size_t count) {
    return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + count), 0.0) /
           static_cast<double>(count);
}

void BM_PlotDayOfTicks(benchmark::State& state) {
    constexpr int kTicks = 86400;
    ComDatMgr* data = ComDatMgr::instance();
    CtrlTempPlot plot(Qt::red, QColor(0, 240, 0), Qt::blue);
    const int pixels[5] = {18, 20, 22, 26, 30};
    plot.setFontSize(1, pixels);
    showExposed(plot);
    PaintCounter counter;
    plot.canvas()->installEventFilter(&counter);
    std::vector<double> ms(kTicks);
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i) {
            // A heating and cooling cycle, so that every sample differs.
            ComTemp t;
            t.rightCurrent = 25 + static_cast<int>(180 * (0.5 + 0.5 * std::sin(i / 300.0)));
            t.rightTarget = 210;
            t.leftCurrent = 25 + i % 60;
            t.platformCurrent = 25 + static_cast<int>(40 * (0.5 + 0.5 * std::cos(i / 500.0)));
            t.platformTarget = 60;
            data->temp = t;
            QElapsedTimer clock;
            clock.start();
            plot.tick();
            plot.canvas()->repaint();
            ms[static_cast<size_t>(i)] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    }
    const double first = mean(ms, 0, 1000);
    const double last = mean(ms, ms.size() - 1000, 1000);
    state.counters["median_ms"] = median(ms);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["first1000_ms"] = first;
    state.counters["last1000_ms"] = last;
    state.counters["last_vs_first"] = last / first;
    state.counters["paints"] = counter.paints;
    state.counters["first1000_median_ms"] = median(std::vector<double>(ms.begin(), ms.begin() + 1000));
    state.counters["last1000_median_ms"] = median(std::vector<double>(ms.end() - 1000, ms.end()));
    state.counters["over16ms"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16; }));
}
BENCHMARK(BM_PlotDayOfTicks)->Iterations(1)->Unit(benchmark::kSecond);

void BM_OnePollThroughThePanels(benchmark::State& state) {
    ComDatMgr* data = ComDatMgr::instance();
    MStatusDlg status;
    CtrlPanelDlg ctrl;
    status.show();
    ctrl.QDialog::show();
    ComStatus s;
    s.state = 6;
    ComTemp t;
    t.rightCurrent = 200;
    t.rightTarget = 210;
    ComPrintInfo p;
    p.percent = 42;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        data->onStatusUpdated(s);
        data->onTempUpdated(t);
        data->onPrintInfoUpdated(p);
        QCoreApplication::processEvents();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(ms);
}
BENCHMARK(BM_OnePollThroughThePanels)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Painting is measured on a real X server (Xvfb): offscreen windows may skip their paints.
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
