#pragma once
// What the main window calls of the online services.
class AdDlg;
class CheckUpdateDlg;

// At the main window's first show (on the very first start, once the machine selection dialog has
// closed, which then calls it with queued false): starts the firmware manager's thread and has the
// advertisement manager show the cached advertisement and start its own.
void startOnlineServices(AdDlg* adDlg, bool queued = true);
// The two halves of it, for the very first start, whose advertisement check waits for the guide:
// the firmware manager's thread, and the advertisement check (queued or at once).
void startFirmwareService();
void startAdCheck(AdDlg* adDlg, bool queued);
// When the main window closes, after the printer-link and task threads: ends the firmware,
// advertisement and update threads, waiting at most timeoutMs for each.
void stopOnlineServices(CheckUpdateDlg& checkUpdate, int timeoutMs = 100);
