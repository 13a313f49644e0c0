#pragma once
// Google Test prints a QString in a failure as its text in quotes, not as bytes.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
