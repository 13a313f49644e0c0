/*
 * Turns suffix lists into wildcard patterns joined by ";;", and splits such text back into lists
 * by stripping the punctuation.
 */
#include "FileFilters.h"

QString joinPatterns(const QStringList& suffixes) {
    QString result;
    for (int i = 0; i < suffixes.size(); ++i) result += (i == 0 ? QStringLiteral("*.") : QStringLiteral(" *.")) + suffixes[i];
    return result;
}

QString joinFilters(const QStringList& first, const QStringList* const* further) {
    QString result = joinPatterns(first);
    for (int i = 0; further[i]; ++i) result += QStringLiteral(";;") + joinPatterns(*further[i]);
    return result;
}

void filterSuffixes(const QString& filter, QVector<QStringList>& lists) {
    lists.clear();
    for (QString piece : filter.split(QStringLiteral(";;"))) {
        // "Mesh (*.stl *.obj)" becomes "Mesh *.stl *.obj" here, then the list Mesh, stl, obj. Two
        // spaces in a row leave an empty word.
        piece.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        QStringList words = piece.split(QLatin1Char(' '));
        for (QString& word : words) word.remove(QStringLiteral("*."));
        lists.append(words);
    }
}
