/*
 * Forwards start and stop calls to the shared managers; the stop waits add up, so 100 ms each can
 * mean 300 in all.
 */
#include "OnlineServices.h"

#include "AdMgr.h"
#include "CheckUpdateDlg.h"
#include "FirmwareMgr.h"

void startOnlineServices(AdDlg* adDlg, bool queued) {
    startFirmwareService();
    startAdCheck(adDlg, queued);
}

void startFirmwareService() { FirmwareMgr::instance().start(); }

void startAdCheck(AdDlg* adDlg, bool queued) {
    AdMgr& ads = AdMgr::instance();
    // The dialog pointer travels in the event, so adDlg must outlive the queued call.
    if (queued) QMetaObject::invokeMethod(&ads, "doProcess", Qt::QueuedConnection, Q_ARG(AdDlg*, adDlg));
    else ads.doProcess(adDlg);
}

void stopOnlineServices(CheckUpdateDlg& checkUpdate, int timeoutMs) {
    FirmwareMgr::instance().exitThread(timeoutMs);
    AdMgr::instance().exitThread(timeoutMs);
    checkUpdate.exitThread(timeoutMs);
}
