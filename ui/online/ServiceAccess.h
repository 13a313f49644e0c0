#pragma once
// Access to the maker's information service: where its description files lie, one GET at a time on
// the calling (worker) thread, downloaded descriptions read as INI, and the marked notes files.
#include <QByteArray>
#include <QMutex>
#include <QSettings>
#include <QString>

#include <atomic>
#include <memory>

#include "base/PrivateFolder.h"

class QEventLoop;

// Bounds the requests of one worker. The transfer time-out restarts with every byte received, so a
// slow body that keeps arriving completes while a stalled server is given up on; stop() may be
// called from any thread and ends the running request at once and every later one before it starts.
class RequestControl {
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kDefaultMaxBodyBytes = 64 * 1024 * 1024;

    int timeoutMs() const { return timeoutMs_; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // A body beyond this many bytes fails the request (a firmware file is held in memory whole).
    qint64 maxBodyBytes() const { return maxBodyBytes_; }
    void setMaxBodyBytes(qint64 bytes) { maxBodyBytes_ = bytes; }

    // Ends the running request and fails every later one, for good: the worker is ending.
    void stop();
    // Ends the running request and fails the later ones until resume(): nobody waits for their
    // answers any more, but the worker goes on to the next unit of work.
    void cancel();
    void resume();
    // Stopped or cancelled: a request now fails at once.
    bool stopped() const;

private:
    friend class RequestScope;
    void endRunning();  // under the mutex

    std::atomic<int> timeoutMs_{kDefaultTimeoutMs};
    std::atomic<qint64> maxBodyBytes_{kDefaultMaxBodyBytes};
    mutable QMutex mutex_;
    QEventLoop* loop_ = nullptr;  // the loop of the running request, under the mutex
    bool stopped_ = false;
    bool cancelled_ = false;
};

struct FetchResult {
    bool ok = false;
    QByteArray body;  // empty on failure
};

// The service host ("name" or "name:port"): the build setting, which is empty unless the build gives
// one. The environment variable MONDREL_SERVICE_HOST may replace it only with the loopback address
// 127.0.0.1 (and a port), so that tests reach their own servers and nothing else.
QString serviceHost();
// The URL of a description file on the service, or empty when there is no service host.
QString serviceUrl(const QString& fileName);

// One GET. Only http and https URLs are requested; any other scheme (file, data, ...) fails without
// a request, since the URLs come from downloaded descriptions. An HTTP error status, a network error,
// the time-out, a stop or an oversized body fail.
FetchResult fetchUrl(const QString& url, RequestControl* control = nullptr);
// The same request, the body written into a file made anew at path (never through a link that had
// the name; see base::createNewFile): true only when the body is not empty and was written whole.
bool fetchUrlToFile(const QString& path, const QString& url, RequestControl* control = nullptr);

// A settings reader over downloaded bytes; the file it reads, in a folder of the run's own (see
// base::tempFolders), lives as long as the reader.
class IniBytes {
public:
    explicit IniBytes(const QByteArray& bytes);
    QSettings& settings() { return *settings_; }

private:
    base::FreshPrivateFolder folder_;
    std::unique_ptr<QSettings> settings_;
};
std::unique_ptr<IniBytes> readIniBytes(const QByteArray& bytes);

// Marked notes files: the UTF-8 byte order mark and a marker word, then the text.
QByteArray markerBytes(const char* word);
bool hasMarker(const QByteArray& bytes, const QByteArray& marker);
QByteArray stripMarker(const QByteArray& bytes, const QByteArray& marker);

// The last path component of a URL as a file-information object reports it.
QString urlFileName(const QString& url);
// Whether a name taken from outside may be used as a file name in one of our folders: a plain base
// name, no separator, not "." or "..", no control characters, at most 200 characters.
bool isPlainFileName(const QString& name);
// Whether a URL may be handed to the desktop's browser: http and https only.
bool isWebUrl(const QString& url);
