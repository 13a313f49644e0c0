#pragma once
// The user's named expert profiles, per machine: kept in memory, and each in its own INI file
// "<machine id>_<escaped name>.profile" in the profile folder. The files are read on first use;
// every change is written through at once. Used from the GUI thread only.
#include <QString>

#include <map>

#include "SolutionExpert.h"

class SliceProfileMgr {
public:
    using Profiles = std::map<QString, SolutionExpert>;  // by name, exact and ascending

    // The profile folder; call before the first use (without one nothing is read or written). Setting it again forgets what was loaded, and
    // the next call reads the folder afresh (as at a new start).
    static void setFolder(const QString& folder);

    // The machine's profiles (an empty map, created, for a machine without any).
    static Profiles& profiles(int machineId);
    // Throws std::runtime_error "invalid profile name" for a name the machine does not have.
    static SolutionExpert& profile(int machineId, const QString& name);
    // Stores a copy of record under name and writes its file; true when the file was written. A new
    // name whose file name equals another profile's ignoring letter case, or is longer than 250
    // bytes (255 with the settings library's ".lock" beside it), is refused (false, nothing stored).
    static bool addProfile(int machineId, const QString& name, const SolutionExpert& record);
    // Writes the stored record to its file; true when written. Throws as profile() does.
    static bool saveProfile(int machineId, const QString& name);
    // Deletes the file and the profile; the number of profiles removed (0 or 1).
    static int removeProfile(int machineId, const QString& name);

    // Reads one file: machine id 0 and the file's base name when the keys are missing; missing
    // fields keep the record's values, lists become empty. Records the path under the id and name.
    static void readProfileFile(const QString& path, int& machineId, QString& name, SolutionExpert& record);
    // Writes the profile's keys into its file (other keys stay); true when the file was written.
    static bool writeProfileFile(int machineId, const QString& name, const SolutionExpert& record);
    // The folder joined with "%1_%2.profile" of the id and the name with \ / : * ? " < > | and the
    // null character replaced by their decimal codes.
    static QString profileFileName(int machineId, const QString& name);

private:
    SliceProfileMgr() = default;
    static SliceProfileMgr& store();
    // The store, with the folder read on first use.
    static SliceProfileMgr& instance();
    void load();
    bool fileNameTaken(int machineId, const QString& name, const QString& fileName) const;

    QString folder_;
    bool loaded_ = false;
    std::map<int, std::map<QString, QString>> profilePaths_;
    std::map<int, Profiles> profileRecords_;
};
