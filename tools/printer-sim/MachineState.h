#pragma once
// The simulated printer's moving state: heaters whose temperatures ramp towards their targets,
// carriages whose moves take time at their feed rate and stop on M112, homing that lasts a while,
// and a print from a stored file that preheats, prints (M27 rising), pauses, continues and aborts.
// Until a command changes a value, the printer answers its configured data lines word for word,
// so a test that sets odd lines gets exactly those. Not thread-safe: the Printer's lock guards it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace printersim {

struct PrinterData;

// How fast things move; tests shorten the waits.
struct Pace {
    double degreesPerSecond = 40;  // heating and cooling
    int homingMs = 400;
    int preheatMs = 400;
    int64_t printBytesPerSecond = 200;
    double defaultFeed = 3000;  // mm/min, until a G1 names F
};

class MachineState {
public:
    using Clock = std::chrono::steady_clock;

    // Takes the initial values (temperatures, position, tool count, build volume) from the data.
    void reset(const PrinterData& data, const Pace& pace);
    // Applies a command; false when the code is none of the state's.
    bool apply(const std::string& code, const std::string& args, Clock::time_point now);
    // M23 opened a stored file of this size: the print begins with preheating.
    void startPrint(int64_t bytes, Clock::time_point now);

    // The answers; empty while the configured line still holds.
    std::optional<std::string> temperatureLine(Clock::time_point now);
    std::optional<std::string> positionLine(Clock::time_point now) const;
    std::optional<std::string> printInfoLine(Clock::time_point now);
    // The configured status lines with whatever the state has changed.
    std::vector<std::string> statusLines(const std::vector<std::string>& configured, Clock::time_point now);

    // Control lines of the program: forced status words (empty: back to the state's own), limit
    // switches, filament flag.
    void forceStatusWords(const std::string& machineStatus, const std::string& moveMode);
    void setEndstops(int x, int y, int z);
    void setFilament(bool loaded);

    int toolCount() const { return tools_; }

private:
    enum Axis { X1, X2, Y, Z, E, AxisCount };
    struct Heater {
        double current = 25;
        int target = 0;
    };
    struct Move {
        double from[AxisCount] = {};
        double to[AxisCount] = {};
        Clock::time_point start;
        double durationMs = 0;
        Clock::time_point end() const {
            return start + std::chrono::microseconds(static_cast<int64_t>(durationMs * 1000));
        }
    };

    void ramp(Clock::time_point now);
    void advancePrint(Clock::time_point now);
    void position(Clock::time_point now, double out[AxisCount]) const;
    // Where the carriages are once every queued move has run.
    void destination(Clock::time_point now, double out[AxisCount]) const;
    void stopAt(const double here[AxisCount]);
    void moveTo(const std::string& args, Clock::time_point now);
    void setPosition(const std::string& args, Clock::time_point now);
    void home(const std::string& args, Clock::time_point now);
    bool moving(Clock::time_point now) const;
    std::string words(Clock::time_point now) const;

    Pace pace_;
    int tools_ = 1;
    double size_[3] = {200, 200, 200};
    Heater heaters_[3];  // T0, T1, platform
    bool tempsChanged_ = false;
    Clock::time_point lastRamp_;
    double rest_[AxisCount] = {};  // while no move is queued
    std::vector<Move> moves_;      // queued moves, each starting where and when the one before ends
    bool posChanged_ = false;
    bool relative_ = false;
    int activeTool_ = 0;
    double feed_ = 3000;
    Clock::time_point homingEnd_;
    // The print: bytes done advance while printing, not while preheating or paused.
    bool printing_ = false;
    bool paused_ = false;
    int64_t printTotal_ = 0;
    double printDone_ = 0;
    Clock::time_point printClock_;
    Clock::time_point preheatEnd_;
    bool printChanged_ = false;
    std::string forcedMachine_, forcedMove_;
    int endstops_[3] = {-1, -1, -1};  // -1: as configured
    int filament_ = -1;
};

}  // namespace printersim
