#pragma once
// Progress reporting of long geometric operations: whole percentages with a user pointer.

using ProgressCallback = void (*)(unsigned percent, void* user);

// A stage's share of the caller's percentage range. A default range reports nothing.
struct ProgressRange {
    ProgressCallback callback = nullptr;
    void* user = nullptr;
    int from = 0;
    int to = 100;

    ProgressRange() = default;
    ProgressRange(ProgressCallback cb, void* u, int f, int t) : callback(cb), user(u), from(f), to(t) {}

    // Reports from + trunc((to - from) * fraction), in single precision as every stage computes it.
    void report(float fraction) const {
        if (callback)
            callback(static_cast<unsigned>(from + static_cast<int>(static_cast<float>(to - from) * fraction)), user);
    }
    void reportPercent(int percent) const {
        if (callback) callback(static_cast<unsigned>(percent), user);
    }
};

namespace tvmesh {

// Reports a running percentage only when its whole part has grown, so each percentage at most
// once; finish() reports 100 unless the running percentage already got there.
class ProgressReporter {
public:
    ProgressReporter(ProgressCallback cb, void* user) : cb_(cb), user_(user) {}

    void advance(double step) { reach(value_ + step); }
    // Moves the running percentage to `percent` (reported only when its whole part has grown).
    void reach(double percent) {
        value_ = percent;
        const int whole = value_ >= 100.0 ? 100 : static_cast<int>(value_);
        if (cb_ && whole > last_) {
            last_ = whole;
            cb_(static_cast<unsigned>(whole), user_);
        }
    }
    void finish() { reach(100.0); }

private:
    ProgressCallback cb_;
    void* user_;
    double value_ = 0.0;
    int last_ = 0;
};

}  // namespace tvmesh
