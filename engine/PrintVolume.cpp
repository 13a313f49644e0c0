#include "PrintVolume.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

#include "graph/io/GcodeReader.h"

namespace {

constexpr float kTolerance = 0.005f;  // mm
// Lines this long or longer are no G-code the engine writes; they are skipped whole.
constexpr int kLineBuffer = 1024;
// How many lines go by between two looks at the cancel flag.
constexpr unsigned kCancelStride = 4096;

}  // namespace

bool withinVolume(float x, float y, float z, const SliceJob& job) {
    return x >= -job.sizeX / 2 - kTolerance && x <= job.sizeX / 2 + kTolerance && y >= -job.sizeY / 2 - kTolerance &&
           y <= job.sizeY / 2 + kTolerance && z >= -kTolerance && z <= job.sizeZ + kTolerance;
}

VolumeCheck gcodeWithinVolume(const QString& path, const SliceJob& job, const std::atomic<bool>* cancel) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in) return VolumeCheck::Unreadable;
    graph::GcodeReader reader;
    std::vector<graph::GcodeMove> moves;
    double fed[3] = {0, 0, 0};  // by the reader's extruder number 1 or 2
    char buffer[kLineBuffer];
    for (unsigned line = 0;; ++line) {
        if (line % kCancelStride == 0 && cancel && *cancel) return VolumeCheck::Cancelled;
        in.getline(buffer, sizeof buffer);
        if (in.bad()) return VolumeCheck::Unreadable;
        if (in.fail()) {
            if (in.gcount() == 0 && in.eof()) return VolumeCheck::Inside;
            in.clear();
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            continue;
        }
        std::string_view text(buffer, static_cast<size_t>(in.gcount()) - (in.eof() ? 0 : 1));
        text = text.substr(0, text.find(';'));
        moves.clear();
        reader.parseCommand(text, moves);
        for (const graph::GcodeMove& m : moves) {
            // Travel may touch the edges on its way home; what is printed must lie inside.
            const bool extrudes = m.extrusion > fed[m.extruder] + 1e-6;
            fed[m.extruder] = std::max(fed[m.extruder], m.extrusion);
            if (extrudes && !withinVolume(m.x, m.y, m.z, job)) {
                std::printf("Extrusion at (%g, %g, %g) outside the machine's volume %gx%gx%g\n", m.x, m.y, m.z,
                            job.sizeX, job.sizeY, job.sizeZ);
                return VolumeCheck::Outside;
            }
        }
        if (in.eof()) return VolumeCheck::Inside;
    }
}
