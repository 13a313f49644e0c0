#pragma once
// Finds texts that a user would see cut or covered: every visible label, button, check box, radio
// button, combo box item, field, tab, list or table item, column header and group title under a
// widget whose text (by the widget's own font metrics and its style's content rectangle) is wider or
// taller than the room the widget gives it, is clipped by an ancestor, or lies under a sibling. Also
// whether a window lies within its screen and every control of it can be reached. For the tests of
// every UI layer, over the dialogs and panels they build anyway.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPicture>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>

#include <cstdlib>

#include "app/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace testkit {

namespace textfit {

inline QString describe(const QWidget& widget, const QString& text) {
    QString shown = text.simplified();
    if (shown.size() > 60) shown = shown.left(57) + QStringLiteral("...");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget.metaObject()->className()), shown);
}

inline QString sizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// One finding when need does not fit into room.
inline void compare(QStringList& found, const QWidget& widget, const QString& text, QSize need, QSize room) {
    if (need.width() <= room.width() && need.height() <= room.height()) return;
    found << QStringLiteral("%1 needs %2, has %3").arg(describe(widget, text), sizeText(need), sizeText(room));
}

// The room a text takes, line by line: the lesser of its advance width and the extent of its glyphs'
// boxes from the pen's start (which is wider than the advance for some last glyphs, narrower for
// others): a text that fits by either measure shows whole. The height of its lines.
inline QSize inkSize(const QFontMetrics& metrics, const QString& text, int flags = 0) {
    QString shown = text;
    if (flags & Qt::TextShowMnemonic) shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    int width = 0;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) continue;
        const QRect ink = metrics.boundingRect(line);
        width = std::max(width, std::min(ink.right() + 1 - std::min(0, ink.left()), metrics.horizontalAdvance(line)));
    }
    return {width, metrics.size(flags, text).height()};
}

inline bool isRich(const QLabel& label) {
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

inline void checkLabel(QStringList& found, const QLabel& label) {
    if (label.text().isEmpty() || !label.pixmap(Qt::ReturnByValue).isNull() || label.movie() ||
        !label.picture(Qt::ReturnByValue).isNull())
        return;
    const int indent = label.indent() > 0 ? label.indent() : 0;
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin() - indent,
                                                     -label.margin());
    if (isRich(label)) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        if (label.wordWrap()) document.setTextWidth(room.width());
        const QSize need(std::ceil(document.idealWidth()), std::ceil(document.size().height()));
        compare(found, label, document.toPlainText(), need, room.size());
        return;
    }
    const QFontMetrics metrics(label.font());
    const QSize need = label.wordWrap()
                           ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label.text()).size()
                           : inkSize(metrics, label.text());
    compare(found, label, label.text(), need, room.size());
}

inline QSize textSize(const QFontMetrics& metrics, const QString& text, const QIcon& icon, QSize iconSize) {
    QSize need = inkSize(metrics, text, Qt::TextShowMnemonic);
    if (!icon.isNull()) need = QSize(need.width() + iconSize.width() + 4, std::max(need.height(), iconSize.height()));
    return need;
}

inline void checkButton(QStringList& found, const QAbstractButton& button) {
    if (button.text().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button)) contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button)) contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(&button)) return;  // picture buttons draw no text
    if (const auto* push = qobject_cast<const QPushButton*>(&button); push && push->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    QRect room = button.style()->subElementRect(contents, &option, &button);
    // A push button keeps its style's margin between the text and the bevel (its size hint has it):
    // a text that runs into the bevel shows cut, or as if cut, even where its glyphs still fit.
    if (contents == QStyle::SE_PushButtonContents) {
        const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
        room.adjust(margin / 2, margin / 2, -(margin - margin / 2), -(margin - margin / 2));
    }
    const QSize need = textSize(QFontMetrics(button.font()), button.text(), button.icon(), button.iconSize());
    compare(found, button, button.text(), need, room.size());
}

inline void checkCombo(QStringList& found, const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect room =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const QFontMetrics metrics(combo.font());
    for (int i = 0; i < combo.count(); ++i) {
        const QString text = combo.itemText(i);
        if (text.isEmpty()) continue;
        // An editable box shows its text in a field of its own, checked as that field.
        const QSize need = textSize(metrics, text, combo.itemIcon(i), combo.iconSize());
        compare(found, combo, text, QSize(need.width(), metrics.height()), room.size());
    }
}

inline void checkField(QStringList& found, const QLineEdit& field) {
    const QString text = field.displayText().isEmpty() ? field.placeholderText() : field.displayText();
    if (text.isEmpty()) return;
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    QRect room = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    // The field's own margin on each side, and a pixel for the cursor.
    room = room.adjusted(margins.left() + 2, margins.top(), -margins.right() - 2 - 1, -margins.bottom());
    const QFontMetrics metrics(field.font());
    compare(found, field, text, QSize(inkSize(metrics, text).width(), metrics.height()), room.size());
}

inline void checkTabs(QStringList& found, const QTabBar& bar) {
    const QFontMetrics metrics(bar.font());
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i) || bar.tabText(i).isEmpty()) continue;
        QStyleOptionTab option;
        option.initFrom(&bar);
        option.rect = bar.tabRect(i);
        option.text = bar.tabText(i);
        option.icon = bar.tabIcon(i);
        option.iconSize = bar.iconSize();
        option.shape = bar.shape();
        option.documentMode = bar.documentMode();
        const QRect text = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &bar);
        // A tab scrolled out of the bar is cut as well.
        const QRect shown = text.intersected(bar.rect());
        compare(found, bar, option.text, inkSize(metrics, option.text, Qt::TextShowMnemonic),
                QSize(std::max(shown.width(), 0), std::max(shown.height(), 0)));
    }
}

inline void checkHeader(QStringList& found, const QHeaderView& header) {
    if (!header.model()) return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const QFontMetrics metrics(header.font());
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section)) continue;
        const QString text = header.model()->headerData(section, header.orientation()).toString();
        if (text.isEmpty()) continue;
        const QSize need = inkSize(metrics, text) + QSize(2 * margin, 0);
        const QSize room = header.orientation() == Qt::Horizontal ? QSize(header.sectionSize(section), header.height())
                                                                  : QSize(header.width(), header.sectionSize(section));
        compare(found, header, text, need, room);
    }
}

inline void checkItems(QStringList& found, const QAbstractItemView& view) {
    const QAbstractItemModel* model = view.model();
    if (!model) return;
    const QRect viewport = view.viewport()->rect();
    const bool scrollsSideways = view.horizontalScrollBar() && view.horizontalScrollBar()->isVisible();
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view.rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            QRect rect = view.visualRect(index);
            if (text.isEmpty() || rect.isEmpty() || !rect.intersects(viewport)) continue;
            if (!scrollsSideways) rect.setRight(std::min(rect.right(), viewport.right()));
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
            QSize need = inkSize(metrics, text) + QSize(2 * margin, 0);
            if (!index.data(Qt::DecorationRole).isNull()) need.rwidth() += view.iconSize().isValid() ? view.iconSize().width() + 4 : 20;
            if (index.flags() & Qt::ItemIsUserCheckable) need.rwidth() += 20;
            compare(found, view, text, need, rect.size());
        }
    }
}

inline void checkGroupTitle(QStringList& found, const QGroupBox& box) {
    if (box.title().isEmpty()) return;
    const QFontMetrics metrics(box.font());
    const QSize need = inkSize(metrics, box.title(), Qt::TextShowMnemonic) + QSize(box.isCheckable() ? 24 : 8, 0);
    compare(found, box, box.title(), need, QSize(box.width(), box.height()));
}

// The text of a widget the checks know, empty for others.
inline QString shownText(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->pixmap(Qt::ReturnByValue).isNull() ? label->text() : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return combo->currentText();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) return field->displayText();
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) return box->title();
    return {};
}

// Part of a text widget cut off by an ancestor's edge (a scroll area's view scrolls, so it ends the
// search), or a visible sibling lying over it.
inline void checkPlace(QStringList& found, const QWidget& widget, const QWidget& root) {
    const QString text = shownText(widget);
    if (text.isEmpty()) return;
    QRect rect = widget.rect();
    QPoint offset;
    for (const QWidget* child = &widget; child != &root && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
            parent == static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport())
            break;
        offset += child->pos();
        const QRect inParent = rect.translated(offset);
        const QRect kept = inParent.intersected(parent->rect());
        if (kept != inParent) {
            found << QStringLiteral("%1 cut by the edge of %2: %3 of %4 shown")
                         .arg(describe(widget, text), QString::fromLatin1(parent->metaObject()->className()),
                              sizeText(kept.size()), sizeText(inParent.size()));
            break;
        }
    }
    const QWidget* parent = widget.parentWidget();
    if (!parent || &widget == &root) return;
    for (const QObject* object : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(object);
        if (!sibling || sibling == &widget || !sibling->isVisible() || sibling->isWindow()) continue;
        // The later sibling lies on top; report each pair once, from the one beneath.
        if (parent->children().indexOf(const_cast<QWidget*>(sibling)) <
            parent->children().indexOf(const_cast<QWidget*>(&widget)))
            continue;
        if (sibling->geometry().intersects(widget.geometry()))
            found << QStringLiteral("%1 covered by %2").arg(describe(widget, text), describe(*sibling, shownText(*sibling)));
    }
}

// Scrolls as little as brings the whole widget into the scroll area's view, or its top left where
// it is larger. (QScrollArea::ensureWidgetVisible brings only a field's text cursor.)
inline void scrollTo(QScrollArea& scroll, const QWidget& widget) {
    const QRect rect(widget.mapTo(scroll.widget(), QPoint(0, 0)), widget.size());
    const QSize view = scroll.viewport()->size();
    const auto bring = [](QScrollBar* bar, int start, int length, int viewLength) {
        if (start + length > bar->value() + viewLength) bar->setValue(start + length - viewLength);
        if (start < bar->value()) bar->setValue(start);
    };
    bring(scroll.horizontalScrollBar(), rect.x(), rect.width(), view.width());
    bring(scroll.verticalScrollBar(), rect.y(), rect.height(), view.height());
}

}  // namespace textfit

// Every text under root (root included) that does not fit, one line each naming the widget's class,
// its text and the sizes; empty when all fit. Only visible widgets are looked at, so show the window
// (and the tab or page in question) first.
inline QStringList unfitTexts(const QWidget& root) {
    QStringList found;
    QList<const QWidget*> widgets{&root};
    for (QWidget* child : root.findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) textfit::checkLabel(found, *label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) textfit::checkButton(found, *button);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) textfit::checkCombo(found, *combo);
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) textfit::checkField(found, *field);
        else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) textfit::checkTabs(found, *bar);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) textfit::checkHeader(found, *header);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) textfit::checkItems(found, *view);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) textfit::checkGroupTitle(found, *box);
        textfit::checkPlace(found, *widget, root);
    }
    return found;
}

// Why a shown window does not lie wholly within the available area of its screen (title bar and
// frame included), empty when it does. Where the desktop has given the window no frame (a bare X
// server has no window manager to give one), the frame that the program expects is counted for
// its dialogs and main window: a title bar must find room above them. (A part shown loose by a test
// is taken as it lies.)
inline QString offScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return QStringLiteral("no screen");
    const QRect area = screen->availableGeometry();
    const bool framed = qobject_cast<const QDialog*>(&window) || qobject_cast<const QMainWindow*>(&window);
    const QRect frame = framed ? window.geometry().marginsAdded(frameMargins(&window)) : window.frameGeometry();
    if (area.contains(frame)) return {};
    return QStringLiteral("%1 at %2,%3 size %4 outside %5,%6 size %7")
        .arg(QString::fromLatin1(window.metaObject()->className()))
        .arg(frame.x())
        .arg(frame.y())
        .arg(textfit::sizeText(frame.size()))
        .arg(area.x())
        .arg(area.y())
        .arg(textfit::sizeText(area.size()));
}

// Why the frame does not lie centred over the frame `over` (within a pixel), empty when it does.
// Off the centre on an axis only where the available area holds it back: at the area's edge that
// it would cross nearer the centre.
inline QString offCentre(const QRect& frame, const QRect& over, const QRect& area) {
    const QPoint off = frame.center() - over.center();
    const auto held = [](int offBy, int low, int high, int areaLow, int areaHigh) {
        return std::abs(offBy) <= 1 || (offBy < 0 && high >= areaHigh) || (offBy > 0 && low <= areaLow);
    };
    if (held(off.x(), frame.left(), frame.right(), area.left(), area.right()) &&
        held(off.y(), frame.top(), frame.bottom(), area.top(), area.bottom()))
        return {};
    return QStringLiteral("at %1,%2 size %3: its centre %4,%5 off the window's")
        .arg(frame.x())
        .arg(frame.y())
        .arg(textfit::sizeText(frame.size()))
        .arg(off.x())
        .arg(off.y());
}

// The same for a shown dialog over the window `over`: its frame as offScreen counts it.
inline QString offCentre(const QWidget& dialog, const QWidget& over) {
    const QString off = offCentre(dialog.geometry().marginsAdded(frameMargins(&dialog)), over.frameGeometry(),
                                  dialog.screen() ? dialog.screen()->availableGeometry() : QRect());
    return off.isEmpty() ? off : QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char(' ') + off;
}

// Every control of a shown window that the user cannot reach: a button, field, list or slider that
// lies partly beyond the window's edge or an ancestor's, also after each scroll area around it has
// scrolled to it. One line each, empty when all can be reached; the scroll areas are left scrolled
// back to their start. Whether the window lies on its screen is offScreen's question.
inline QStringList unreachableControls(QWidget& window) {
    QStringList found;
    QList<QScrollArea*> scrolled;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                               qobject_cast<QAbstractSpinBox*>(control) ||
                               (qobject_cast<QAbstractSlider*>(control) && !qobject_cast<QScrollBar*>(control)) ||
                               (qobject_cast<QLineEdit*>(control) && !qobject_cast<QAbstractSpinBox*>(control->parentWidget()) &&
                                !qobject_cast<QComboBox*>(control->parentWidget()));
        if (!isControl || !control->isVisible() || control->window() != &window) continue;
        // Controls a widget of Qt's own manages (a tab bar's scroll buttons) are reached through it.
        if (control->parentWidget() && qobject_cast<QTabBar*>(control->parentWidget())) continue;
        for (QWidget* ancestor = control->parentWidget(); ancestor && ancestor != &window; ancestor = ancestor->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(ancestor)) {
                textfit::scrollTo(*scroll, *control);
                scrolled << scroll;
            }
        }
        // What shows of it within every ancestor; one larger than the view it scrolls in shows
        // as much as the view does.
        QRect shown(control->mapTo(&window, QPoint(0, 0)), control->size());
        QSize view = control->size();
        for (const QWidget* ancestor = control->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            shown &= QRect(ancestor->mapTo(&window, QPoint(0, 0)), ancestor->size());
            if (const auto* scroll = qobject_cast<const QScrollArea*>(ancestor)) view = view.boundedTo(scroll->viewport()->size());
            if (ancestor == &window) break;
        }
        if (shown.width() < view.width() || shown.height() < view.height())
            found << QStringLiteral("%1 out of reach: %2 of %3 shown")
                         .arg(textfit::describe(*control, textfit::shownText(*control)), textfit::sizeText(shown.size()),
                              textfit::sizeText(control->size()));
    }
    for (QScrollArea* scroll : scrolled) {
        scroll->horizontalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(0);
    }
    return found;
}

}  // namespace testkit
