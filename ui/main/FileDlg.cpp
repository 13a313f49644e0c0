#include "FileDlg.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QTreeView>

#include <algorithm>

#include "app/LayoutUtil.h"
#include "app/ScreenFit.h"

namespace {

// The dialog's least size in multiples of its font's pixel size: at the small level's 12 pixels
// about the size it takes by itself.
constexpr int kWidthEm = 52;
constexpr int kHeightEm = 35;

// Widens each column of the list of files to its texts; how much wider the list must be to show them.
int widenColumns(QTreeView& files) {
    QHeaderView* header = files.header();
    int needed = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        // The tree view keeps its override protected; the view's own is public.
        const int width =
            std::max(header->sectionSizeHint(column), static_cast<const QAbstractItemView&>(files).sizeHintForColumn(column));
        header->resizeSection(column, std::max(header->sectionSize(column), width));
        needed += header->sectionSize(column);
    }
    return needed - files.viewport()->width();
}

// How much wider the list of places must be for its names, taken from the list of files.
int widenPlaces(QSplitter& splitter, const QListView& places) {
    QList<int> sizes = splitter.sizes();
    const int needed = places.sizeHintForColumn(0) + places.width() - places.viewport()->width();
    const int more = needed - sizes.value(0);
    if (sizes.size() != 2 || more <= 0) return 0;
    sizes[0] += more;
    sizes[1] -= more;
    splitter.setSizes(sizes);
    return more;
}

// How much wider the file-type list must be for its longest filter.
int widenTypes(const QComboBox& types) {
    QStyleOptionComboBox option;
    option.initFrom(&types);
    const QRect field = types.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &types);
    int needed = 0;
    for (int i = 0; i < types.count(); ++i) needed = std::max(needed, types.fontMetrics().horizontalAdvance(types.itemText(i)));
    return needed - field.width();
}

}  // namespace

FileDlg::FileDlg(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter) {
    // The rows of a folder come from a thread of the model: their texts are measured once they are
    // there. (A desktop's own dialog, where one is used, has no widgets here.)
    const QTreeView* files = findChild<QTreeView*>();
    if (auto* model = files ? qobject_cast<QFileSystemModel*>(files->model()) : nullptr)
        connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
            if (isVisible()) fitToTexts();
        });
}

void FileDlg::showEvent(QShowEvent* event) {
    refreshLayouts(this);
    const int pixel = QFontInfo(font()).pixelSize();
    resizeWithinScreen(this, size().expandedTo(QSize(kWidthEm * pixel, kHeightEm * pixel)));
    fitToTexts();
    placeOverParent(this);
    QFileDialog::showEvent(event);
}

void FileDlg::fitToTexts() {
    int wider = 0;
    auto* files = findChild<QTreeView*>();
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = findChild<QListView*>(QStringLiteral("sidebar"));
    if (files) wider = widenColumns(*files);
    if (splitter && places) wider = std::max(wider, 0) + widenPlaces(*splitter, *places);
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) wider = std::max(wider, widenTypes(*types));
    // Held to the screen (what still does not fit there is elided); one grown after it was placed
    // moves back within the screen.
    if (wider > 0) resizeWithinScreen(this, QSize(width() + wider, height()));
}
