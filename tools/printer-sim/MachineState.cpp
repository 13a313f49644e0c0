/*
 * Simulates a printer's heaters, axis moves and SD print without timers: readings are worked out
 * from the time the caller passes in. A reset takes starting values from configured text lines,
 * commands then change targets, the move queue or the print, and the reporting methods work out
 * the state at the given time and format it. Flags record which parts commands have changed; until
 * one is set, its report line is absent. Times should not run backwards from call to call, since
 * elapsed time drives the heating.
 */
#include "MachineState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Printer.h"

namespace printersim {

namespace {
constexpr double kAmbient = 25;

// The number after label in a data line such as "T0:210/215"; false when the label is missing.
bool labelled(const std::string& line, const std::string& label, double& value) {
    // The number ends at the first character that cannot belong to it, so "T0:210/215" yields 210.
    // A missing label leaves value untouched, which lets callers keep a default.
    const size_t at = line.find(label);
    if (at == std::string::npos) return false;
    value = std::strtod(line.c_str() + at + label.size(), nullptr);
    return true;
}

// The value of a G-code word such as "X-10" among the arguments.
bool word(const std::string& args, char letter, double& value) {
    std::istringstream words(args);
    std::string w;
    while (words >> w) {
        if (w.size() > 1 && (w[0] == letter || w[0] == letter + ('a' - 'A'))) {
            char* end = nullptr;
            const double v = std::strtod(w.c_str() + 1, &end);
            // The whole rest of the word must be a finite number, so "X10mm" is passed over and
            // the search goes on.
            if (end && *end == '\0' && std::isfinite(v)) {
                value = v;
                return true;
            }
        }
    }
    return false;
}

// Also accepts a bare letter, as in "G28 X", where word needs a number behind it.
bool hasWord(const std::string& args, char letter) {
    double ignored = 0;
    std::istringstream words(args);
    std::string w;
    while (words >> w)
        if (w == std::string(1, letter)) return true;
    return word(args, letter, ignored);
}

std::string number(double v) {
    char text[32];
    // Values that would round to zero are set to 0.0 first, or -0.001 would print as "-0.00".
    std::snprintf(text, sizeof text, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    std::string s = text;
    // The two decimals provide a point where the stripping stops: 10.00 becomes "10." and then
    // "10", while 12.50 becomes "12.5".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

void replacePrefixed(std::vector<std::string>& lines, const std::string& prefix, const std::string& line) {
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0) l = line;
}

// A forced value of 0 or more wins; a negative one falls back to the configured line, and to 0
// when the label is missing there.
std::string bit(int forced, const std::string& configured, const std::string& label) {
    if (forced >= 0) return label + std::to_string(forced);
    double v = 0;
    return label + (labelled(configured, label, v) ? std::to_string(static_cast<int>(v)) : "0");
}
}  // namespace

void MachineState::reset(const PrinterData& data, const Pace& pace) {
    *this = MachineState();
    pace_ = pace;
    feed_ = pace.defaultFeed;
    for (const auto& line : data.infoLines) {
        double v = 0;
        if (labelled(line, "Tool Count:", v)) tools_ = static_cast<int>(v);
        if (line.rfind("X:", 0) == 0) {
            labelled(line, "X:", size_[0]);
            labelled(line, "Y:", size_[1]);
            labelled(line, "Z:", size_[2]);
        }
    }
    const std::string& t = data.temperatureLine;
    const char* labels[3] = {"T0:", "T1:", "B:"};
    for (int i = 0; i < 3; ++i) {
        double current = kAmbient;
        if (!labelled(t, labels[i], current)) continue;
        heaters_[i].current = current;
        const size_t slash = t.find('/', t.find(labels[i]));
        if (slash != std::string::npos) heaters_[i].target = std::atoi(t.c_str() + slash + 1);
    }
    const std::string& p = data.positionLine;
    double* at = rest_;
    if (!labelled(p, "X1:", at[X1])) labelled(p, "X:", at[X1]);
    labelled(p, "X2:", at[X2]);
    labelled(p, "Y:", at[Y]);
    labelled(p, "Z:", at[Z]);
    labelled(p, "A:", at[E]);
    // Starts the heating clock, so the first ramp counts just the time since this reset.
    lastRamp_ = Clock::now();
}

bool MachineState::apply(const std::string& code, const std::string& args, Clock::time_point now) {
    double v = 0;
    if (code == "M104" || code == "M140") {
        // Settles the time up to now under the old target before the new one takes over.
        ramp(now);
        int heater = code == "M140" ? 2 : 0;
        if (code == "M104" && word(args, 'T', v)) heater = static_cast<int>(v);
        // A printer with one tool has no T1: the request changes nothing.
        if (heater < 0 || heater > 2 || (heater == 1 && tools_ < 2) || !word(args, 'S', v)) return true;
        heaters_[heater].target = std::max(0, static_cast<int>(v));
        tempsChanged_ = true;
    } else if (code == "G90" || code == "G91") {
        relative_ = code == "G91";
    } else if (code == "G1") {
        moveTo(args, now);
    } else if (code == "G92") {
        setPosition(args, now);
    } else if (code == "G28") {
        home(args, now);
    } else if (code == "M112") {
        // Emergency stop of the move under way: the carriages stay where they are now.
        double here[AxisCount];
        position(now, here);
        stopAt(here);
    } else if (code == "M108") {
        if (word(args, 'T', v) && (v == 0 || (v == 1 && tools_ == 2))) activeTool_ = static_cast<int>(v);
    } else if (code == "M25" || code == "M24") {
        // Counts the bytes up to now under the old pause state. If that completes the print,
        // printing_ is cleared and the pause or resume has no effect.
        advancePrint(now);
        if (printing_) paused_ = code == "M25";
    } else if (code == "M26") {
        printing_ = paused_ = false;
        printDone_ = 0;
        printTotal_ = 0;
        printChanged_ = true;
    } else {
        return false;
    }
    return true;
}

void MachineState::startPrint(int64_t bytes, Clock::time_point now) {
    printing_ = true;
    paused_ = false;
    printTotal_ = bytes;
    printDone_ = 0;
    printClock_ = now;
    preheatEnd_ = now + std::chrono::milliseconds(pace_.preheatMs);
    printChanged_ = true;
}

void MachineState::ramp(Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - lastRamp_).count();
    lastRamp_ = now;
    for (Heater& h : heaters_) {
        // With no target a heater cools to ambient, but one already below 25 stays where it is
        // instead of warming up.
        const double goal = h.target > 0 ? h.target : std::min(h.current, kAmbient);
        const double step = pace_.degreesPerSecond * seconds;
        // Stops at the goal: at 10 degrees per second, 2 seconds take 200 to 215, not 220, for a
        // target of 215.
        h.current = h.current < goal ? std::min(goal, h.current + step) : std::max(goal, h.current - step);
    }
}

void MachineState::advancePrint(Clock::time_point now) {
    if (!printing_) return;
    // Preheating yields no bytes: with 3000 ms of preheat and 1000 bytes per second, 2000 bytes
    // are done 5 seconds after the start.
    const Clock::time_point from = std::max(printClock_, preheatEnd_);
    if (!paused_ && now > from)
        printDone_ += std::chrono::duration<double>(now - from).count() * static_cast<double>(pace_.printBytesPerSecond);
    // Moves on while paused too, so that the pause is not counted as printing after the resume.
    printClock_ = std::max(now, printClock_);
    if (printDone_ >= static_cast<double>(printTotal_)) {
        printDone_ = static_cast<double>(printTotal_);
        printing_ = paused_ = false;
    }
}

void MachineState::position(Clock::time_point now, double out[AxisCount]) const {
    std::copy(rest_, rest_ + AxisCount, out);
    // Searches from the newest move for one that has started, accepting the oldest in any case.
    // With two queued moves of 1000 ms each, 1500 ms lands halfway through the second. A finished
    // queue yields its last target, because the fraction is held at 1.
    for (auto m = moves_.rbegin(); m != moves_.rend(); ++m) {
        if (m->start > now && m + 1 != moves_.rend()) continue;
        const double elapsed = std::chrono::duration<double, std::milli>(now - m->start).count();
        const double f = m->durationMs <= 0 ? 1.0 : std::clamp(elapsed / m->durationMs, 0.0, 1.0);
        for (int a = 0; a < AxisCount; ++a) out[a] = m->from[a] + (m->to[a] - m->from[a]) * f;
        return;
    }
}

void MachineState::destination(Clock::time_point now, double out[AxisCount]) const {
    if (moves_.empty()) position(now, out);
    else std::copy(moves_.back().to, moves_.back().to + AxisCount, out);
}

void MachineState::stopAt(const double here[AxisCount]) {
    std::copy(here, here + AxisCount, rest_);
    moves_.clear();
    posChanged_ = true;
}

bool MachineState::moving(Clock::time_point now) const { return !moves_.empty() && now < moves_.back().end(); }

void MachineState::moveTo(const std::string& args, Clock::time_point now) {
    // Moves queue up as a printer's planner does: each starts where the one before ends.
    double here[AxisCount];
    destination(now, here);
    double target[AxisCount];
    std::copy(here, here + AxisCount, target);
    const Axis x = activeTool_ == 1 ? X2 : X1;
    const std::pair<char, Axis> axes[] = {{'X', x}, {'Y', Y}, {'Z', Z}, {'E', E}};
    for (const auto& [letter, axis] : axes) {
        double v = 0;
        // Relative values add to the end of the queue, not to the present position.
        if (word(args, letter, v)) target[axis] = relative_ ? here[axis] + v : v;
    }
    double f = 0;
    if (word(args, 'F', f) && f > 0) feed_ = f;
    double squares = 0;
    for (const Axis a : {x, Y, Z}) squares += (target[a] - here[a]) * (target[a] - here[a]);
    const double distance = squares > 0 ? std::sqrt(squares) : std::fabs(target[E] - here[E]);
    if (!moving(now)) {
        std::copy(here, here + AxisCount, rest_);
        // Finished moves are dropped; otherwise the new one would start at the old end time and
        // appear partly done already.
        moves_.clear();
    }
    Move move;
    std::copy(here, here + AxisCount, move.from);
    std::copy(target, target + AxisCount, move.to);
    move.start = moves_.empty() ? now : moves_.back().end();
    // feed_ is per minute: a distance of 10 at feed 600 takes 10 / 600 * 60000 = 1000 ms.
    move.durationMs = distance / feed_ * 60000.0;
    moves_.push_back(move);
    posChanged_ = true;
}

void MachineState::setPosition(const std::string& args, Clock::time_point now) {
    double here[AxisCount];
    // Unfinished moves count as completed: axes not named take the queue's final target, and
    // stopAt clears the queue.
    destination(now, here);
    const std::pair<char, Axis> axes[] = {{'X', activeTool_ == 1 ? X2 : X1}, {'Y', Y}, {'Z', Z}, {'E', E}};
    for (const auto& [letter, axis] : axes) {
        double v = 0;
        if (word(args, letter, v)) here[axis] = v;
    }
    stopAt(here);
}

void MachineState::home(const std::string& args, Clock::time_point now) {
    double here[AxisCount];
    destination(now, here);
    const bool all = !hasWord(args, 'X') && !hasWord(args, 'Y') && !hasWord(args, 'Z');
    if (all || hasWord(args, 'X')) here[X1] = here[X2] = 0;
    if (all || hasWord(args, 'Y')) here[Y] = 0;
    if (all || hasWord(args, 'Z')) here[Z] = 0;
    stopAt(here);
    // Homed axes read zero at once; this time just makes the status words show homing for a while.
    homingEnd_ = now + std::chrono::milliseconds(pace_.homingMs);
    posChanged_ = true;
}

std::optional<std::string> MachineState::temperatureLine(Clock::time_point now) {
    ramp(now);
    if (!tempsChanged_) return std::nullopt;
    const auto heater = [this](const char* label, int i) {
        return label + std::to_string(static_cast<int>(std::lround(heaters_[i].current))) + "/" +
               std::to_string(heaters_[i].target);
    };
    return heater("T0:", 0) + (tools_ == 2 ? " " + heater("T1:", 1) : std::string()) + " " + heater("B:", 2);
}

std::optional<std::string> MachineState::positionLine(Clock::time_point now) const {
    if (!posChanged_) return std::nullopt;
    double p[AxisCount];
    position(now, p);
    const std::string x = tools_ == 2 ? "X1:" + number(p[X1]) + " X2:" + number(p[X2]) : "X:" + number(p[X1]);
    return x + " Y:" + number(p[Y]) + " Z:" + number(p[Z]) + " A:" + number(p[E]) + " B:0";
}

std::optional<std::string> MachineState::printInfoLine(Clock::time_point now) {
    advancePrint(now);
    if (!printChanged_) return std::nullopt;
    return "SD printing byte " + std::to_string(static_cast<int64_t>(printDone_)) + "/" + std::to_string(printTotal_);
}

std::string MachineState::words(Clock::time_point now) const {
    // Forced words win over the print, the print over homing, and homing over moves. statusLines
    // splits the result at its first blank, so the machine status must not contain one.
    if (!forcedMachine_.empty()) return forcedMachine_ + " " + forcedMove_;
    if (printing_) {
        if (paused_) return "BUILDING_FROM_SD PAUSED";
        return now < preheatEnd_ ? "BUILDING_FROM_SD WAIT_ON_TOOL" : "BUILDING_FROM_SD MOVING";
    }
    if (now < homingEnd_) return "READY HOMING";
    return moving(now) ? "READY MOVING" : "READY READY";
}

std::vector<std::string> MachineState::statusLines(const std::vector<std::string>& configured, Clock::time_point now) {
    advancePrint(now);
    std::vector<std::string> lines = configured;
    // Configured words stay until words are forced or a command has touched the print or the axes;
    // a default homingEnd_ means no homing yet.
    const bool own = !forcedMachine_.empty() || printChanged_ || posChanged_ || homingEnd_ != Clock::time_point();
    if (own) {
        const std::string w = words(now);
        const size_t blank = w.find(' ');
        replacePrefixed(lines, "MachineStatus: ", "MachineStatus: " + w.substr(0, blank));
        replacePrefixed(lines, "MoveMode: ", "MoveMode: " + w.substr(blank + 1));
    }
    for (auto& line : lines) {
        // The new text is built from the configured line before that is overwritten, so unforced
        // switches keep their configured bits.
        if (line.rfind("Endstop: ", 0) == 0 && (endstops_[0] >= 0 || endstops_[1] >= 0 || endstops_[2] >= 0))
            line = "Endstop: " + bit(endstops_[0], line, "X-max:") + " " + bit(endstops_[1], line, "Y-max:") + " " +
                   bit(endstops_[2], line, "Z-min:");
        if (line.rfind("Status: ", 0) == 0 && filament_ >= 0)
            line = "Status: S:" + std::to_string(filament_) + " L:0 J:0 F:0";
    }
    return lines;
}

// An empty machineStatus goes back to the computed words.
void MachineState::forceStatusWords(const std::string& machineStatus, const std::string& moveMode) {
    forcedMachine_ = machineStatus;
    forcedMove_ = moveMode;
}

void MachineState::setEndstops(int x, int y, int z) {
    endstops_[0] = x;
    endstops_[1] = y;
    endstops_[2] = z;
}

void MachineState::setFilament(bool loaded) { filament_ = loaded ? 1 : 0; }

}  // namespace printersim
