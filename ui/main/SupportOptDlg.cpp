/*
 * Edits the support settings through controls that hold a working copy: exec() loads them from the
 * stored settings, the radio buttons decide which size rows are visible, and onOk() alone writes
 * back and saves. The tree-like and linear kinds share the overhang and touch settings but have
 * their own sizes. Label widths are measured late: a change of font size or language only sets
 * labelsDirty, and the next showEvent() does the work.
 */
#include "SupportOptDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

constexpr int kMinWidth[3] = {350, 525, 700};

// The spin box clamps and rounds what it is given: with the range 1 to 6, a stored post size of
// 7.26 appears as 6.0, and OK for the tree-like kind then stores 6.
void setSizeRange(QDoubleSpinBox* spin, double low, double high) {
    spin->setRange(low, high);
    spin->setSingleStep(1);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral("mm"));
}

}  // namespace

SupportOptDlg::SupportOptDlg(QWidget* parent) : ConfigDlg(parent) {
    overhangSpin.setRange(30, 75);
    overhangSpin.setSingleStep(5);
    overhangSpin.setDecimals(0);
    overhangSpin.setSuffix(UiTextTable::text(2));
    setSizeRange(&postSpin, 1, 6);
    setSizeRange(&baseSpin, 3, 10);
    setSizeRange(&baseHeightSpin, 0, 10);
    setSizeRange(&pillarSpin, 1, 8);
    retranslate();
    // Object names let findChild() and style sheets address the single controls.
    const std::pair<QWidget*, const char*> names[] = {
        {&treeRadio, "treeRadio"}, {&lineRadio, "lineRadio"},   {&overhangSpin, "overhangSpin"},
        {&postSpin, "postSpin"},   {&baseSpin, "baseSpin"},     {&baseHeightSpin, "baseHeightSpin"},
        {&pillarSpin, "pillarSpin"}, {&touchCheck, "touchCheck"}};
    for (const auto& name : names) name.first->setObjectName(QString::fromLatin1(name.second));

    auto* content = new QVBoxLayout(&frame);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(&typeLabel);
    typeRow->addWidget(&treeRadio);
    typeRow->addWidget(&lineRadio);
    content->addLayout(typeRow);
    const std::pair<QLabel*, QWidget*> pairs[] = {{&overhangLabel, &overhangSpin}, {&postLabel, &postSpin},
                                                  {&baseLabel, &baseSpin},         {&baseHeightLabel, &baseHeightSpin},
                                                  {&pillarLabel, &pillarSpin},     {&touchLabel, &touchCheck}};
    for (const auto& pair : pairs) content->addLayout(newPairLayout(pair.first, pair.second, QBoxLayout::LeftToRight));

    connect(&treeRadio, &QRadioButton::toggled, this, &SupportOptDlg::onSupportTypeToggled);
    connect(&lineRadio, &QRadioButton::toggled, this, &SupportOptDlg::onSupportTypeToggled);
    connect(&okBtn, &QPushButton::clicked, this, &SupportOptDlg::onOk);
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::close);
    // Despite its name this button loads default values into the controls; storing them still
    // takes OK.
    connect(&saveBtn, &QPushButton::clicked, this, &SupportOptDlg::onSetDef);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &SupportOptDlg::onFontSizeChanged);
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

void SupportOptDlg::retranslate() {
    setWindowTitle(UiTextTable::text(31));
    saveBtn.setText(UiTextTable::text(148));
    typeLabel.setText(UiTextTable::textWithColon(386));
    treeRadio.setText(UiTextTable::text(387));
    treeRadio.setToolTip(UiTextTable::text(657));
    lineRadio.setText(UiTextTable::text(388));
    lineRadio.setToolTip(UiTextTable::text(658));
    overhangLabel.setText(UiTextTable::textWithColon(389));
    overhangLabel.setToolTip(UiTextTable::text(659));
    overhangSpin.setToolTip(UiTextTable::text(659));
    postLabel.setText(UiTextTable::textWithColon(391));
    postSpin.setToolTip(UiTextTable::text(661));
    baseLabel.setText(UiTextTable::textWithColon(393));
    baseSpin.setToolTip(UiTextTable::text(662));
    baseHeightLabel.setText(UiTextTable::textWithColon(394));
    baseHeightSpin.setToolTip(UiTextTable::text(663));
    pillarLabel.setText(UiTextTable::textWithColon(395));
    pillarSpin.setToolTip(UiTextTable::text(664));
    touchLabel.setText(UiTextTable::textWithColon(396));
    touchLabel.setToolTip(UiTextTable::text(665));
    touchCheck.setToolTip(UiTextTable::text(665));
}

void SupportOptDlg::changeEvent(QEvent* event) {
    // The base resets its three captions first; the third one is relabelled here.
    ConfigDlg::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Texts of another language have other widths, so the common label width is measured again
        // at the next show.
        labelsDirty = true;
    }
}

void SupportOptDlg::showEvent(QShowEvent* event) {
    if (labelsDirty) {
        // Labels of hidden rows are included, so that the columns stay aligned when the kind is
        // switched. A new row's label belongs in this list, ahead of the nullptr.
        QLabel* const labels[] = {&typeLabel,  &overhangLabel, &postLabel, &baseLabel, &baseHeightLabel,
                                  &pillarLabel, &touchLabel,   nullptr};
        setSameLabelWidth(labels);
        adjustDlgSize();
        labelsDirty = false;
    }
    ConfigDlg::showEvent(event);
}

int SupportOptDlg::exec() {
    const SupportSettings& stored = ConfigMgr::instance().support;
    // Kind 0 is tree-like; any other stored value is taken as linear, here and in onOk().
    if (stored.type == 0)
        treeRadio.setChecked(true);
    else
        lineRadio.setChecked(true);
    // The rows follow the kind even when the radio was already checked and so sent no toggle.
    showTreeRows(stored.type == 0);
    overhangSpin.setValue(stored.overhangThresh);
    postSpin.setValue(stored.treePostSize);
    baseSpin.setValue(stored.treeBaseSize);
    baseHeightSpin.setValue(stored.treeBaseHeight);
    pillarSpin.setValue(stored.linePillarSize);
    touchCheck.setChecked(stored.touchPlatOnly);
    GraphMgr::instance().clearActiveSupport();
    return ConfigDlg::exec();
}

void SupportOptDlg::onFontSizeChanged(int size) {
    setMinimumWidth(kMinWidth[qBound(0, size, 2)]);
    labelsDirty = true;
}

void SupportOptDlg::showTreeRows(bool tree) {
    // The list type is spelled out because labels and spin boxes are different pointer types, from
    // which no common one is deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{&postLabel, &postSpin, &baseLabel, &baseSpin,
                                                           &baseHeightLabel, &baseHeightSpin})
        widget->setVisible(tree);
    pillarLabel.setVisible(!tree);
    pillarSpin.setVisible(!tree);
    // Tree-like shows three size rows and linear only one, so the needed height changes.
    adjustDlgSize();
}

void SupportOptDlg::onSupportTypeToggled(bool checked) {
    // A switch sends an off toggle from one button and an on toggle from the other; acting on the
    // latter alone lays the rows out once.
    if (!checked) return;
    if (sender() == &treeRadio)
        showTreeRows(true);
    else if (sender() == &lineRadio)
        showTreeRows(false);
}

void SupportOptDlg::onSetDef() {
    const SupportSettings& defaults = MachineTable::instance().supportDefaults;
    overhangSpin.setValue(defaults.overhangThresh);
    touchCheck.setChecked(defaults.touchPlatOnly);
    // Only the sizes of the visible kind are reset; the chosen kind and the hidden values stay.
    if (lineRadio.isChecked()) {
        pillarSpin.setValue(defaults.linePillarSize);
    } else {
        postSpin.setValue(defaults.treePostSize);
        baseSpin.setValue(defaults.treeBaseSize);
        baseHeightSpin.setValue(defaults.treeBaseHeight);
    }
}

void SupportOptDlg::onOk() {
    ConfigMgr& config = ConfigMgr::instance();
    SupportSettings& stored = config.support;
    // With 0 stored, checking linear gives true and tree-like false; with 1 stored it is the
    // reverse.
    const bool typeChanged = treeRadio.isChecked() ? stored.type != 0 : stored.type == 0;
    if (typeChanged) {
        GraphMgr& graph = GraphMgr::instance();
        // The question comes before anything is stored or cleared, so answering No leaves the
        // dialog open and the settings unchanged. Without supports no question is asked, but the
        // undo history is still cleared.
        if (graph.totalSupportCount() != 0 &&
            MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(515),
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        graph.clearUndo();
        graph.clearAllSupports(false);
    }
    // Only the chosen kind's sizes are stored; edits made to the other kind before switching are
    // dropped.
    if (treeRadio.isChecked()) {
        stored.type = 0;
        stored.treePostSize = postSpin.value();
        stored.treeBaseSize = baseSpin.value();
        stored.treeBaseHeight = baseHeightSpin.value();
    } else {
        stored.type = 1;
        stored.linePillarSize = pillarSpin.value();
    }
    stored.overhangThresh = overhangSpin.value();
    stored.touchPlatOnly = touchCheck.isChecked();
    config.saveSupport();
    accept();
}
