#pragma once
// The output side of the engine: one interface for the moves and machine commands of a filament
// print, written as G-code in the program's dialect or as x3g commands.
#include <cstdint>
#include <ostream>
#include <string>

namespace tvslicer {

// The slicing values a print file reports in its head.
struct PrintSummary {
    double layerHeight = 0;
    int shells = 0, topSolid = 0, bottomSolid = 0;
    double fillPercent = 0;
    std::string fillPattern;
    int baseSpeed = 0, travelSpeed = 0;
    int rightTemp = 0, leftTemp = 0, platTemp = 0;
    double boxX = 0, boxY = 0, boxZ = 0;  // the build volume: half width and depth around the centre, height
};

class PathWriter {
public:
    virtual ~PathWriter() = default;
    virtual void begin(const PrintSummary& summary) = 0;
    // Starts a layer of the given thickness.
    virtual void layer(double thickness) = 0;
    virtual void supportStart() = 0;
    virtual void supportEnd() = 0;
    virtual void selectTool(int tool) = 0;
    virtual void dualMode(bool mirror) = 0;
    virtual void toolTemperature(int tool, int celsius) = 0;
    virtual void platformTemperature(int celsius) = 0;
    // Holds the print until the platform and the used tools have reached their temperatures.
    virtual void waitForTemperatures(const bool usedTools[2]) = 0;
    virtual void fan(bool on) = 0;
    virtual void pause() = 0;
    // Absolute position and the absolute filament of the tool (e); feed in mm/min.
    virtual void move(double x, double y, double z, int tool, double e, double feedMmMin, bool travel) = 0;
    // Turns heaters and fan off; usedTools as in begin.
    virtual void end(const bool usedTools[2]) = 0;
};

// G-code: absolute G0/G1 with per-tool absolute E, M108 tool changes, comment markers. With line
// numbers every command line starts with "N<number> ", counting from 1; comments stay bare.
class GcodeWriter : public PathWriter {
public:
    explicit GcodeWriter(std::ostream& out, bool lineNumbers = false) : out_(out), numbered_(lineNumbers) {}
    void begin(const PrintSummary& summary) override;
    void layer(double thickness) override;
    void supportStart() override;
    void supportEnd() override;
    void selectTool(int tool) override;
    void dualMode(bool mirror) override;
    void toolTemperature(int tool, int celsius) override;
    void platformTemperature(int celsius) override;
    // The dialect has no waiting command: the printer heats before it starts a file.
    void waitForTemperatures(const bool[2]) override {}
    void fan(bool on) override;
    void pause() override;
    void move(double x, double y, double z, int tool, double e, double feedMmMin, bool travel) override;
    void end(const bool usedTools[2]) override;

private:
    void command(const std::string& text);

    std::ostream& out_;
    bool numbered_;
    long number_ = 0;
    std::string line_;
};

// x3g: the s3g binary commands, little endian; markers travel as display messages.
class X3gWriter : public PathWriter {
public:
    explicit X3gWriter(std::ostream& out) : out_(out) {}
    void begin(const PrintSummary& summary) override;
    void layer(double thickness) override;
    void supportStart() override;
    void supportEnd() override;
    void selectTool(int tool) override;
    void dualMode(bool) override {}
    void toolTemperature(int tool, int celsius) override;
    void platformTemperature(int celsius) override;
    void waitForTemperatures(const bool usedTools[2]) override;
    void fan(bool on) override;
    void pause() override;
    void move(double x, double y, double z, int tool, double e, double feedMmMin, bool travel) override;
    void end(const bool usedTools[2]) override;

private:
    void message(const std::string& text);
    void toolAction(int tool, uint8_t action, const std::string& payload);
    void put(const std::string& bytes) { out_.write(bytes.data(), std::streamsize(bytes.size())); }

    std::ostream& out_;
    double a_ = 0, b_ = 0;  // filament of tools 0 and 1
};

}  // namespace tvslicer
