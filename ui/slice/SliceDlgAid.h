#pragma once
// What both slicing dialogs share between the user's OK and the running slice: the job's machine
// part and base parameters, the output file under the printer's name limit, the thumbnail, the
// submission of the slice job, and after it the preview load and the print. Also the questions the
// dialogs ask before slicing. GUI thread only.
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>
#include <QString>

#include "app/UiTextList.h"
#include "base/Singleton.h"
#include "engine/SliceJob.h"

class TaskBase;
class QWidget;

class SliceDlgAid : public QObject, public base::Singleton<SliceDlgAid> {
    Q_OBJECT
public:
    static SliceDlgAid& get() { return *instance(); }

    // The dialog's last-moment test that the connected printer can print the output.
    using PrintCheck = bool (*)(void* user);

    // Engine paths, build volume, machine parameters and the base parameter file; false when the
    // engine folder, its program or that file cannot be used (the job must then not be used), with
    // the reason in failure.
    bool buildJob(SliceJob& job, QString* failure = nullptr) const;
    // The same with the engine in the given folder: the reason it cannot be used, empty when the
    // job was filled.
    static QString fillJob(SliceJob& job, const QString& engineDir);
    // The box of a slice that cannot start: the general text, then the reason on a line of its own.
    static void showCannotSlice(const QString& reason);
    static QString outputFilter(bool x3g);
    // Asks for the output file within the printer's name limit; true with path set when slicing
    // may go on. Deletes nothing: the slice replaces an existing file only with a complete one. A
    // file the slice could not write (a folder that cannot be written) is refused before slicing.
    bool chooseOutputFile(QString& path, QWidget* parent) const;
    // The longest shortening of the name that fits limitBytes of UTF-8, cut between whole
    // characters (never inside a surrogate pair, never before a combining mark).
    static QString fitFileName(const QFileInfo& file, int limitBytes);
    // Submits the slice job with its follow-ups; what the task manager answered.
    bool startSlice(const QString& path, const SliceJob& job, bool preview, bool print, PrintCheck check, void* user);

    bool followUpActive() const { return followUpActive_; }

private slots:
    void onTaskFinished(TaskBase* task);
    void onTaskAborted();

private:
    friend class base::Singleton<SliceDlgAid>;
    SliceDlgAid();
    void printOutput();

    bool followUpActive_ = false;
    bool previewAfterSlice_ = false;
    bool printAfterSlice_ = false;
    PrintCheck printCheck_ = nullptr;
    void* printCheckUser_ = nullptr;
    QString outputPath_;
};

// Whether slicing may go on at these temperatures; asks above the machine's warning limit.
bool checkTemperatureLimit(bool rightUsed, bool leftUsed, float rightTemp, float leftTemp, const PairList& rightList,
                           const PairList& leftList);
bool confirmHighTemperature(float limit);
// Duplicate or mirrored printing on a machine that cannot do it: offers one extruder.
bool confirmSingleExtruder();
bool isDualExtruderPrint();

// The buttons that stand for Add Raft and Add Brim in the raft-or-brim question.
constexpr QMessageBox::StandardButton kAddRaftButton = QMessageBox::Yes;
constexpr QMessageBox::StandardButton kAddBrimButton = QMessageBox::Apply;
enum class RaftOrBrim { Neither, Raft, Brim };
// Asks the question with Add Raft, Add Brim and Ignore; what the user added, if anything.
RaftOrBrim askRaftOrBrim(TextId question);
