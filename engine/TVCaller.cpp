/*
 * Turns a slicing job into one run of the engine program. start writes the parameter file, picks
 * the resin or filament argument list from the suffix of the output name and passes it to launch.
 * The argument builders are static and work from their parameters alone. Lines from the engine
 * come back through parseLine, which updates progress_ and times the stages; reset has to start
 * that timer before the first line is read.
 */
#include "TVCaller.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <memory>

#include "DiskFile.h"
#include "SliceParamFile.h"

namespace engine {
namespace {

// Matches the engine's own output name, such as TVTemp.svg; a name ending in .svgx does not match
// and would get a filament run.
bool isResinOutput(const QString& outPath) { return outPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }

// The arg call with several strings fills all places in one pass, so a path that itself holds %2
// stays as it is.
QString modelDescriptor(const ModelFile& file, int extruder, const char* type) {
    const char* format = file.type == ModelFile::SliceContours ? "slc" : "tvm";
    return QStringLiteral("file:%1*extruder:%2*type:%3*format:%4")
        .arg(file.path, QString::number(extruder), QLatin1String(type), QLatin1String(format));
}

QString pairList(const PairList& pairs) {
    QString text;
    for (const auto& pair : pairs)
        text += TVCaller::number(pair.first) + "," + TVCaller::number(pair.second) + ";";
    return text;
}

}  // namespace

// Six digits hide the noise of single precision: 0.18f prints as 0.18, not 0.180000007. From a
// million up the text takes an exponent: 1000000 gives 1e+06.
QString TVCaller::number(float value) { return QString::number(double(value), 'g', 6); }

QStringList TVCaller::baseFilamentArguments(const QString& outPath, const SliceJob& job) {
    return {job.x3gOutput ? QStringLiteral("-X") : QStringLiteral("-G"),
            outPath,
            QStringLiteral("--config"),
            job.configPath,
            QStringLiteral("--maxsize"),
            number(job.sizeX) + "x" + number(job.sizeY) + "x" + number(job.sizeZ)};
}

QStringList TVCaller::filamentArguments(const QString& outPath, const std::vector<ModelFile>& files,
                                        const SliceJob& job, int supportType) {
    QStringList args = baseFilamentArguments(outPath, job);
    for (const ModelFile& file : files) {
        if (file.path.isEmpty()) continue;
        const char* type = file.type != ModelFile::SupportMesh ? "model" : supportType == 1 ? "line-support" : "tree-support";
        args << QStringLiteral("--model") << modelDescriptor(file, file.extruder, type);
    }
    if (!job.pauseHeights.empty()) {
        QString heights;
        for (float h : job.pauseHeights) heights += number(h) + ",";
        args << QStringLiteral("--pause-heights") << heights;
    }
    if (!job.gradualHeights.empty()) {
        // With a layer height of 0.2, the row (10, 50) becomes "10,0.1;" because 50 * 0.2 / 100 is
        // 0.1.
        QString text;
        // percent of the layer height, as the engine wants millimetres
        for (const auto& pair : job.gradualHeights)
            text += number(pair.first) + "," + number(pair.second * job.params.layerHeight / 100) + ";";
        args << QStringLiteral("--gradual-heights") << text;
    }
    if (!job.resetTempsR.empty()) args << QStringLiteral("--reset-tempsR") << pairList(job.resetTempsR);
    if (!job.resetTempsL.empty()) args << QStringLiteral("--reset-tempsL") << pairList(job.resetTempsL);
    return args;
}

QStringList TVCaller::resinArguments(const QString& outPath, const std::vector<ModelFile>& files, const SliceJob& job) {
    QStringList args{QStringLiteral("-S"),
                     outPath,
                     QStringLiteral("--config"),
                     job.configPath,
                     QStringLiteral("--maxsize"),
                     number(job.sizeX) + "x" + number(job.sizeY) + "x" + number(job.sizeZ),
                     QStringLiteral("--material-name"),
                     job.materialName};
    // file.extruder is not used here: every model goes out with extruder 0, and a support mesh is
    // a post-support whatever kind of support it holds.
    for (const ModelFile& file : files) {
        if (file.path.isEmpty()) continue;
        args << QStringLiteral("--model")
             << modelDescriptor(file, 0, file.type == ModelFile::SupportMesh ? "post-support" : "model");
    }
    return args;
}

int TVCaller::start(const QString& outPath, const std::vector<ModelFile>& files, const SliceJob& job,
                    const int& supportType) {
    job_ = job;
    qDebug() << job.enginePath;
    initSliceParamEnums();
    // Only the path used for writing gets native separators; the command line carries
    // job.configPath unchanged. The file must be written before launch, since --config tells the
    // engine to read it.
    const QString native = QDir::toNativeSeparators(job.configPath);
    writeSliceParams(std::make_shared<tvslicer::DiskFile>(QFile::encodeName(native).toStdString()), job.params);
    const QStringList args = isResinOutput(outPath) ? resinArguments(outPath, files, job)
                                                    : filamentArguments(outPath, files, job, supportType);
    qDebug() << args;
    return launch(args);
}

void TVCaller::reset() {
    Caller::reset();
    lineTimer_.start();
}

void TVCaller::parseLine(const QByteArray& line) {
    if (line.isEmpty()) return;
    // Takes the text after the last colon, so "progress:0.25" gives 0.25. The value is not limited
    // to a range here, and the line still goes on to the check for "finished".
    if (line.startsWith("progress:")) {
        bool ok = false;
        const float value = line.split(':').last().trimmed().toFloat(&ok);
        progress_ = ok ? value : 0.0f;
    }
    const int finished = line.indexOf("finished");
    if (finished >= 0) {
        qDebug().noquote() << QString::fromUtf8(line.left(finished)) + ":" << lineTimer_.elapsed();
        lineTimer_.restart();
    }
}

}  // namespace engine
