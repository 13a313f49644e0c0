#pragma once
// The program's entry steps and its diagnostics channel: everything printed to standard output
// lands in "ui.log" in the temp work folder.
#include <QString>
#include <QtGlobal>

#include <exception>

#include "UiTextList.h"

QString appVersion();

// Qt's message handler: every message, whatever its type, one line of UTF-8 in the log.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
// The line messageHandler prints, or false when the message is dropped.
bool logLineFor(const QString& message, QByteArray* line);

// Reopens standard output on "ui.log" in the temp work folder (replacing the last run's log) and
// writes the header, after the folder table's note on that folder when it has one. False when the
// file could not be opened; diagnostics are then lost.
bool openLogFile();
bool openLogFileAt(const QString& path, const QString& firstLine = QString());

// Marks this process alive in the temp work folder (private: the folder table gives no other) and
// removes the slicing runs' temporary files that processes no longer running left there (a crash,
// a kill); running copies keep theirs.
void removeStaleTempFiles(const QString& folder);

// The critical box for an exception that reached main; null stands for any other exception.
void showFatalError(const std::exception* error);
// Title and message of that box.
QString fatalErrorTitle();
QString fatalErrorMessage(const std::exception* error);

// The UI text, or fallback (ASCII) when the text table cannot give it.
QString textOr(TextId id, const char* fallback);

// Test hooks for the program's own start-up tests, read from the environment variable
// MONDREL_TEST_HOOK: "quit" ends the event loop as soon as it runs, "close" closes the main window
// (declining to save) once the jobs of start-up have ended and shows no message box (each takes
// none of its buttons), "throw" throws a standard
// exception once start-up is done and "throw-int" an exception of no standard type. With any hook
// set, the fatal box closes itself after a moment, so that a test needs no user.
QString testHook();
