/*
 * Gathers the suffixes of all name filters at construction, then judges the chosen name against
 * them. The selected filter supplies the suffix to append, while a suffix from any other filter is
 * also accepted as typed. exec runs the dialog first and calls fileName afterwards, because only
 * then are the file and the filter settled.
 */
#include "FileSaveDlg.h"

#include <QFileInfo>
#include <QVector>

#include "app/FileFilters.h"
#include "app/MsgBox.h"
#include "app/UiTextTable.h"

namespace {

// The first suffix of a filter string's first pattern group; empty when it has none.
QString firstSuffix(const QString& filter) {
    QVector<QStringList> lists;
    filterSuffixes(filter, lists);
    return lists.isEmpty() || lists.first().isEmpty() ? QString() : lists.first().first();
}

}  // namespace

FileSaveDlg::FileSaveDlg(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : FileDlg(parent, caption, directory, filter) {
    QVector<QStringList> lists;
    filterSuffixes(filter, lists);
    for (const QStringList& list : lists) {
        for (const QString& suffix : list) {
            if (!suffix.isEmpty()) suffixes_ << suffix;
        }
    }
    setAcceptMode(QFileDialog::AcceptSave);
    const QString suffix = firstSuffix(filter);
    if (!suffix.isEmpty()) setDefaultSuffix(suffix);
    connect(this, &QFileDialog::filterSelected, this, &FileSaveDlg::onFilterSelected);
}

void FileSaveDlg::onFilterSelected(const QString& filter) {
    const QString suffix = firstSuffix(filter);
    if (!suffix.isEmpty()) setDefaultSuffix(suffix);
}

QString FileSaveDlg::fileName(bool* appended) const {
    if (appended) *appended = false;
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return QString();
    const QString file = files.first();
    const QString suffix = firstSuffix(selectedNameFilter());
    if (suffix.isEmpty()) return file;
    const QString typed = QFileInfo(file).suffix();
    // With a first suffix of "stl" and "v2" in none of the filters, "part.v2" becomes
    // "part.v2.stl", while "part.STL" stays as it is.
    if (!typed.isEmpty() && suffixes_.contains(typed, Qt::CaseInsensitive)) return file;
    if (appended) *appended = true;
    // Both arguments go in at one pass, so a "%1" within the file name is left alone.
    return QStringLiteral("%1.%2").arg(file, suffix);
}

int FileSaveDlg::exec() {
    const int result = QFileDialog::exec();
    if (result != QDialog::Accepted) return result;
    bool appended = false;
    const QString name = fileName(&appended);
    if (appended && QFileInfo::exists(name) &&
        MsgBox::show(QMessageBox::Question, UiTextTable::text(35), UiTextTable::text(476).arg(name),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        // Declining ends the whole call as a cancelled dialog; the file dialog is not opened
        // again.
        return QDialog::Rejected;
    }
    return result;
}
