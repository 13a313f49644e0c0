#pragma once
// The transfer rate shown after a printer job's name: empty for no rate, else "(12.5KB/S)".
#include <QString>

inline QString rateText(float rateKBps) {
    if (!(rateKBps > 0)) return QString();
    return QStringLiteral("(%1KB/S)").arg(static_cast<double>(rateKBps), 0, 'f', 1);
}
