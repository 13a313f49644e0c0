#include "CheckUpdateThd.h"

#include <QStringList>

#include "app/PathTable.h"
#include "app/StartUp.h"

bool isNewerVersion(const QString& a, const QString& b) {
    const QStringList fa = a.split('.');
    const QStringList fb = b.split('.');
    for (int i = 0; i < fa.size(); ++i) {
        if (i >= fb.size()) return true;
        const int x = fa[i].toInt();  // 0 when not a number
        const int y = fb[i].toInt();
        if (x != y) return x > y;
    }
    return false;
}

_CheckUpdateThd::_CheckUpdateThd() : ServiceThread(false), marker_(markerBytes("APP_INTRO:")) { start(); }

quint64 _CheckUpdateThd::request(const UpdateRequest& request) {
    quint64 number = 0;
    {
        QMutexLocker locker(&mutex_);
        request_ = request;
        number = ++requested_;
    }
    wake_.set(true);
    return number;
}

void _CheckUpdateThd::cancel() {
    QMutexLocker locker(&mutex_);
    cancelled_ = requested_;
    // Under the lock that the check takes to read its request: the check either reads a request
    // cancelled now and fails at once, or a later one and resumes.
    requests_.cancel();
}

QString _CheckUpdateThd::downloadUrl() const {
    QMutexLocker locker(&mutex_);
    return downloadUrl_;
}

QString _CheckUpdateThd::notes() const {
    QMutexLocker locker(&mutex_);
    return notes_;
}

void _CheckUpdateThd::run() {
    while (!stopping()) {
        wake_.waitSet(-1);
        if (stopping()) break;
        // Cleared before the request is read: one that comes while the check runs wakes the next.
        wake_.set(false);
        check();
    }
}

void _CheckUpdateThd::check() {
    UpdateRequest request;
    quint64 number = 0;
    {
        QMutexLocker locker(&mutex_);
        if (requested_ <= cancelled_) return;
        request = request_;
        number = requested_;
        requests_.resume();
    }
    const QString bits = QString::number(QT_POINTER_SIZE * 8);
    const QString verKey = QStringLiteral("win") + bits + QStringLiteral("Ver");
    const QString urlKey = QStringLiteral("win") + bits + QStringLiteral("Url");
    QString remote, url, notes;
    bool errored = true;
    const FetchResult info = fetchUrl(serviceUrl(QStringLiteral("appInfo1")), &requests_);
    if (info.ok) {
        const auto ini = readIniBytes(info.body);
        QSettings& s = ini->settings();
        if (s.contains(verKey) && s.contains(urlKey) && s.contains(QStringLiteral("introUrl"))) {
            remote = s.value(verKey).toString();
            QString base = appVersion();
            if (request.honourSkipped && isNewerVersion(request.skippedVersion, base)) base = request.skippedVersion;
            errored = false;
            if (isNewerVersion(remote, base)) {
                url = s.value(urlKey).toString();
                errored = !fetchNotes(s.value(QStringLiteral("introUrl")).toStringList(), remote, request.language,
                                      notes);
            }
        }
    }
    if (errored) url.clear();
    QMutexLocker locker(&mutex_);
    // Nobody waits for a check that was cancelled, or whose worker is ending: its failure is no
    // answer to give.
    if (number <= cancelled_ || stopping()) return;
    downloadUrl_ = url;
    notes_ = notes;
    emit checkDone(number, !errored && !url.isEmpty(), errored, remote);
}

bool _CheckUpdateThd::fetchNotes(const QStringList& urls, const QString& version, const QString& language,
                                 QString& notes) {
    const QString prefix = QStringLiteral("Mondrel_%1").arg(version + "_");
    const QString url = pickLocalizedName(urls, prefix, language, QStringLiteral(".intro"));
    if (url.isEmpty()) return false;
    const FetchResult file = fetchUrl(url, &requests_);
    if (!file.ok || !hasMarker(file.body, marker_)) return false;
    notes = QString::fromUtf8(stripMarker(file.body, marker_));
    return true;
}
