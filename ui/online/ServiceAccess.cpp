#include "ServiceAccess.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "base/PrivateFolder.h"

#ifndef MONDREL_SERVICE_HOST
#define MONDREL_SERVICE_HOST ""
#endif

namespace {
const char kServicePath[] = "/3dapp/public/Strativ-Mondrel/";
constexpr int kMaxFileNameLength = 200;

bool isLoopbackHost(const QString& hostAndPort) {
    const QUrl url(QStringLiteral("http://") + hostAndPort);
    return url.isValid() && url.path().isEmpty() && url.userInfo().isEmpty() &&
           QHostAddress(url.host()) == QHostAddress(QHostAddress::LocalHost);
}

bool isHttpUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}
// A connection closed early can end a reply without an error: the body is only whole when it is as
// long as the server said. Compressed bodies are unpacked, so their announced length is not theirs.
bool hasAnnouncedLength(const QNetworkReply& reply, const QByteArray& body) {
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!announced.isValid() || !(encoding.isEmpty() || encoding == "identity")) return true;
    return announced.toLongLong() == body.size();
}
}  // namespace

// Registers the running request's loop with its control for the time of the request, so that a
// stop from another thread can end the loop; the loop is only used while the mutex says it exists.
class RequestScope {
public:
    RequestScope(RequestControl* control, QEventLoop* loop) : control_(control) {
        if (!control_) return;
        QMutexLocker locker(&control_->mutex_);
        entered_ = !control_->stopped_ && !control_->cancelled_;
        if (entered_) control_->loop_ = loop;
    }
    ~RequestScope() {
        if (!control_) return;
        QMutexLocker locker(&control_->mutex_);
        control_->loop_ = nullptr;
    }
    bool entered() const { return !control_ || entered_; }

private:
    RequestControl* control_;
    bool entered_ = false;
};

void RequestControl::stop() {
    QMutexLocker locker(&mutex_);
    stopped_ = true;
    endRunning();
}

void RequestControl::cancel() {
    QMutexLocker locker(&mutex_);
    cancelled_ = true;
    endRunning();
}

void RequestControl::resume() {
    QMutexLocker locker(&mutex_);
    cancelled_ = false;
}

void RequestControl::endRunning() {
    // Posting to an object of another thread is safe while it exists, which the mutex guarantees.
    if (loop_) QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
}

bool RequestControl::stopped() const {
    QMutexLocker locker(&mutex_);
    return stopped_ || cancelled_;
}

QString serviceHost() {
    const QString override = qEnvironmentVariable("MONDREL_SERVICE_HOST");
    if (!override.isEmpty()) return isLoopbackHost(override) ? override : QString();
    return QStringLiteral(MONDREL_SERVICE_HOST);
}

QString serviceUrl(const QString& fileName) {
    const QString host = serviceHost();
    if (host.isEmpty()) return {};
    return QStringLiteral("http://") + host + QLatin1String(kServicePath) + fileName;
}

FetchResult fetchUrl(const QString& url, RequestControl* control) {
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!isHttpUrl(parsed)) return {};
    QNetworkAccessManager manager;
    QEventLoop loop;
    RequestScope scope(control, &loop);
    if (!scope.entered()) return {};

    QNetworkRequest request(parsed);
    request.setTransferTimeout(control ? control->timeoutMs() : RequestControl::kDefaultTimeoutMs);
    const qint64 maxBytes = control ? control->maxBodyBytes() : RequestControl::kDefaultMaxBodyBytes;
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QNetworkReply* const r = reply.get();
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) r->abort();
    });
    if (!reply->isFinished()) loop.exec();
    // Left by a stop: the reply is still running and is ended here, on its own thread.
    if (!reply->isFinished()) reply->abort();
    if (reply->error() != QNetworkReply::NoError || (control && control->stopped())) return {};
    FetchResult result{true, reply->readAll()};
    if (result.body.size() > maxBytes || !hasAnnouncedLength(*reply, result.body)) return {};
    return result;
}

bool fetchUrlToFile(const QString& path, const QString& url, RequestControl* control) {
    const FetchResult result = fetchUrl(url, control);
    if (!result.ok) return false;
    const int fd = base::createNewFile(QFile::encodeName(path).toStdString());
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return false;
    const bool written = !result.body.isEmpty() && file.write(result.body) == result.body.size();
    file.close();
    return written;
}

IniBytes::IniBytes(const QByteArray& bytes) : folder_(base::tempFolders(), "mondrel-") {
    // A file that cannot be written gives a reader without keys: an incomplete description. Not a
    // temporary file in Qt's temp path: that path is empty where TMPDIR names a missing folder, and
    // the file lands at the root of the file system.
    QString path;
    if (!folder_.path().empty()) {
        path = QFile::decodeName(folder_.path().c_str()) + QStringLiteral("/description");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

std::unique_ptr<IniBytes> readIniBytes(const QByteArray& bytes) { return std::make_unique<IniBytes>(bytes); }

QByteArray markerBytes(const char* word) { return QByteArray("\xEF\xBB\xBF") + word; }

bool hasMarker(const QByteArray& bytes, const QByteArray& marker) { return bytes.startsWith(marker); }

QByteArray stripMarker(const QByteArray& bytes, const QByteArray& marker) { return bytes.mid(marker.size()); }

QString urlFileName(const QString& url) { return QFileInfo(url).fileName(); }

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxFileNameLength || name == "." || name == "..") return false;
    for (const QChar c : name) {
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) return false;
    }
    return true;
}

bool isWebUrl(const QString& url) { return isHttpUrl(QUrl(url, QUrl::StrictMode)); }
