// The variable layer height bar's own work per mouse move: the sorted copy of the table, one ramp
// colour per pixel row, stretched into a picture of the bar's size at each font level. The
// scene's box query and the redraw of the 3D view are not part of it.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "ui/edit/VarLayerHeights.h"

namespace {

void paintBar(QImage& bar, const HeightTable& table, double top) {
    QPainter painter(&bar);
    painter.drawImage(bar.rect(), layerHeightColumn(sortedByHeight(table), bar.height(), top));
}

// Arguments: bar width and height in pixels, number of stops.
void BM_BarPaint(benchmark::State& state) {
    QImage bar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), QImage::Format_RGB32);
    HeightTable table;
    const int stops = static_cast<int>(state.range(2));
    for (int i = 0; i < stops; ++i) table.append(QPointF(20.0 * (i + 1) / (stops + 1), 20 + 70.0 * (i % 3) / 2));
    for (auto _ : state) {
        paintBar(bar, table, 20);
        benchmark::DoNotOptimize(bar.bits());
    }
}
BENCHMARK(BM_BarPaint)->Args({40, 560, 10})->Args({60, 700, 10})->Args({120, 960, 10})->Args({120, 960, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
