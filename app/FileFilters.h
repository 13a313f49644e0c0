#pragma once
// File-dialog filter strings built from and split into suffix lists.
#include <QStringList>
#include <QVector>

// "*.stl *.obj" for (stl, obj); empty for an empty list.
QString joinPatterns(const QStringList& suffixes);
// The patterns of each list, joined by ";;"; the further lists end with a null pointer.
QString joinFilters(const QStringList& first, const QStringList* const* further);
// Back from a filter string: one list per ";;" piece, description words kept.
void filterSuffixes(const QString& filter, QVector<QStringList>& lists);
