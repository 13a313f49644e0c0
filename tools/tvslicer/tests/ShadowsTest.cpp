// What a point cannot see past the edges near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "AreaOps.h"
#include "Shadows.h"

namespace {

using ClipperLib::IntPoint;
using tvslicer::Shadows;

// Among the edges of a field of square holes (2 mm at a 2.8 mm pitch) and of a fine round hole, a
// point hidden from a place is hidden indeed: the leg from the place to it crosses an edge; so is
// each point of a box hidden as a whole. And the edges hide most of what lies beyond them, or the
// search gains nothing.
TEST(Shadows, HideOnlyWhatAnEdgeLiesAcross) {
    std::vector<Shadows::Edge> field;
    const auto addLoop = [&](const std::vector<IntPoint>& loop) {
        for (size_t k = 0; k < loop.size(); ++k) field.push_back({loop[k], loop[(k + 1) % loop.size()]});
    };
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            const ClipperLib::cInt x = 2800 * i, y = 2800 * j;
            addLoop({{x - 1000, y - 1000}, {x - 1000, y + 1000}, {x + 1000, y + 1000}, {x + 1000, y - 1000}});
        }
    std::vector<IntPoint> circle;
    for (int k = 0; k < 400; ++k)
        circle.push_back({30000 + std::llround(5000 * std::cos(2 * M_PI * k / 400)),
                          std::llround(5000 * std::sin(2 * M_PI * k / 400))});
    addLoop(circle);
    std::mt19937 random(11);
    const auto uniform = [&](ClipperLib::cInt from, uint32_t size) { return from + ClipperLib::cInt(random() % size); };
    const auto anywhere = [&] { return IntPoint(uniform(-12000, 50000), uniform(-12000, 24000)); };
    size_t hidden = 0, beyond = 0, boxes = 0;
    for (int place = 0; place < 300; ++place) {
        // Places on the webs and corners, some exactly in line with edges.
        const IntPoint from = place % 3 ? anywhere() : IntPoint(1400 * uniform(-4, 9), 1000 * uniform(-4, 9));
        const Shadows shadows(from, 3000, field);
        for (int k = 0; k < 200; ++k) {
            const IntPoint q = k % 4 ? anywhere() : field[random() % field.size()].first;
            if (std::max(std::abs(q.X - from.X), std::abs(q.Y - from.Y)) <= 3000) continue;
            ++beyond;
            if (!shadows.hides(q)) continue;
            ++hidden;
            const bool crosses = std::any_of(field.begin(), field.end(), [&](const Shadows::Edge& e) {
                return tvslicer::segmentsCross(from, q, e.first, e.second);
            });
            ASSERT_TRUE(crosses) << "from " << from.X << "," << from.Y << " to " << q.X << "," << q.Y;
        }
        // A box hidden as a whole hides each of its points.
        for (int k = 0; k < 50; ++k) {
            const IntPoint lo = anywhere(), size(uniform(1, 6000), uniform(1, 6000));
            if (!shadows.hidesBox(lo.X, lo.Y, lo.X + size.X, lo.Y + size.Y)) continue;
            for (int j = 0; j < 20; ++j) {
                const IntPoint q(uniform(lo.X, uint32_t(size.X + 1)), uniform(lo.Y, uint32_t(size.Y + 1)));
                ASSERT_TRUE(shadows.hides(q)) << "box at " << lo.X << "," << lo.Y;
            }
            ++boxes;
        }
    }
    EXPECT_GT(boxes, 100u);
    EXPECT_GT(double(hidden) / double(beyond), 0.5) << hidden << " of " << beyond;
}

}  // namespace
