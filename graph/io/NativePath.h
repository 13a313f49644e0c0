#pragma once
// A file's path between the program's text and the readers and writers, which take the bytes the
// system names the file by. QFile::encodeName gives those bytes back also for a name that is no
// UTF-8 (app/FileNameCodec.h); toUtf8 would name another file.
#include <QFile>
#include <QString>

#include <string>

namespace graph {

inline std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString pathFromNative(const std::string& path) { return QFile::decodeName(path.c_str()); }

}  // namespace graph
