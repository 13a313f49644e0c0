#pragma once
// One advertisement as its description tells it: id, validity and, per locale, link and picture.
#include <QDateTime>
#include <QMap>
#include <QString>

struct AdInfo {
    QString id;
    QDateTime beginTime;
    QDateTime endTime;  // exclusive
    QMap<QString, QString> urls;    // "url_de_DE" -> link, or "none"
    QMap<QString, QString> images;  // "img_de_DE" -> picture file name in the cache
};
