#pragma once
// The caller of our engine program "tvslicer": writes the engine parameter file, builds the command
// line of a filament or resin run and reads "progress:" and stage lines.
#include <vector>

#include "Caller.h"

namespace engine {

class TVCaller : public Caller {
public:
    // Writes the parameter file at job.configPath, then starts the engine writing outPath.
    // supportType 1 marks support files as line supports, any other value as tree supports.
    // -1 when the program did not start; a parameter file that cannot be written throws.
    int start(const QString& outPath, const std::vector<ModelFile>& files, const SliceJob& job, const int& supportType);

    // The argument lists, public for the tests that compare them with the engine's command line.
    static QStringList filamentArguments(const QString& outPath, const std::vector<ModelFile>& files,
                                         const SliceJob& job, int supportType);
    static QStringList resinArguments(const QString& outPath, const std::vector<ModelFile>& files, const SliceJob& job);
    // Single precision in the general format with six digits and a '.' whatever the locale.
    static QString number(float value);

    // Reads one output line: a "progress:" line sets the fraction (0 when it does not parse); a line
    // containing "finished" logs the stage with its milliseconds and restarts the stage timer.
    void parseLine(const QByteArray& line) override;
    float progress() const { return progress_; }

protected:
    void reset() override;

private:
    static QStringList baseFilamentArguments(const QString& outPath, const SliceJob& job);
    QElapsedTimer lineTimer_;
};

}  // namespace engine
