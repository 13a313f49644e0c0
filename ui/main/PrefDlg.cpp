/*
 * Edits the general settings through combo boxes whose items carry the stored value as item data,
 * while their texts can change with the language. The constructor adds the items without texts,
 * apart from the language names, and retranslate() fills the texts in by position. exec() selects
 * the items that match the settings, and onOk() reads the data back, applies a changed language or
 * font size at once and saves. Until OK is pressed, the settings stay untouched.
 */
#include "PrefDlg.h"

#include <QEvent>
#include <QVBoxLayout>

#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {

void addPairs(QWidget* page, std::initializer_list<std::pair<QLabel*, QComboBox*>> pairs) {
    auto* layout = new QVBoxLayout(page);
    for (const auto& pair : pairs) layout->addLayout(newPairLayout(pair.first, pair.second, QBoxLayout::LeftToRight));
    layout->addStretch();
}

// Texts go by position, so the ids must follow the order in which the constructor added the items:
// with {408, 407, 406}, font level 0 gets text 408 and level 2 gets text 406.
void setItemTexts(QComboBox& combo, std::initializer_list<TextId> ids) {
    int index = 0;
    for (TextId id : ids) combo.setItemText(index++, UiTextTable::text(id));
}

// Selects the item that carries the stored value; an unknown value leaves the choice as it is.
void selectData(QComboBox& combo, const QVariant& value) {
    // findData() gives -1 for an unknown value. The item then left selected is what onOk() would
    // store.
    const int index = combo.findData(value);
    if (index >= 0) combo.setCurrentIndex(index);
}

}  // namespace

PrefDlg::PrefDlg(QWidget* parent) : ConfigDlg(parent) {
    for (const LanguageDef& language : MachineTable::instance().languages) languageCombo.addItem(language.name, language.code);
    for (int level = 0; level < 3; ++level) fontCombo.addItem(QString(), level);
    for (QComboBox* combo : {&updateCombo, &layoutCombo}) {
        combo->addItem(QString(), true);
        combo->addItem(QString(), false);
    }
    extruderCombo.addItem(QString(), 0);
    extruderCombo.addItem(QString(), 1);
    // False comes first here, unlike in the two combo boxes above, where true is first. Text 400
    // therefore belongs to false and 401 to true; swapping the items without the ids would invert
    // the setting.
    modeCombo.addItem(QString(), false);
    modeCombo.addItem(QString(), true);
    // Named, so that style sheets and tests can tell the choices apart.
    languageCombo.setObjectName(QStringLiteral("languageCombo"));
    fontCombo.setObjectName(QStringLiteral("fontCombo"));
    updateCombo.setObjectName(QStringLiteral("updateCombo"));
    layoutCombo.setObjectName(QStringLiteral("layoutCombo"));
    extruderCombo.setObjectName(QStringLiteral("extruderCombo"));
    modeCombo.setObjectName(QStringLiteral("modeCombo"));
    tabWidget.addTab(&generalPage, QString());
    tabWidget.addTab(&printPage, QString());
    // Must follow the adding of items and tabs, because setting the text of an index that does not
    // exist has no effect.
    retranslate();

    addPairs(&generalPage, {{&languageLabel, &languageCombo}, {&fontLabel, &fontCombo}, {&updateLabel, &updateCombo}});
    addPairs(&printPage, {{&layoutLabel, &layoutCombo}, {&extruderLabel, &extruderCombo}, {&modeLabel, &modeCombo}});
    auto* layout = new QVBoxLayout(&frame);
    layout->addWidget(&tabWidget);
    saveBtn.setVisible(false);

    connect(&okBtn, &QPushButton::clicked, this, &PrefDlg::onOk);
    connect(&cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &PrefDlg::onFontSizeChanged);
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

void PrefDlg::retranslate() {
    setWindowTitle(UiTextTable::text(19));
    tabWidget.setTabText(0, UiTextTable::text(256));
    tabWidget.setTabText(1, UiTextTable::text(66));
    languageLabel.setText(UiTextTable::textWithColon(405));
    fontLabel.setText(UiTextTable::textWithColon(404));
    updateLabel.setText(UiTextTable::textWithColon(398));
    layoutLabel.setText(UiTextTable::textWithColon(397));
    extruderLabel.setText(UiTextTable::textWithColon(409));
    modeLabel.setText(UiTextTable::textWithColon(399));
    // Language names are each language's own name and stay as they are.
    setItemTexts(fontCombo, {408, 407, 406});
    setItemTexts(updateCombo, {402, 403});
    setItemTexts(layoutCombo, {402, 403});
    setItemTexts(extruderCombo, {212, 213});
    setItemTexts(modeCombo, {400, 401});
}

void PrefDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    ConfigDlg::changeEvent(event);
}

void PrefDlg::onFontSizeChanged(int size) { frame.setMinimumWidth(prefDlgWidth(size)); }

int PrefDlg::exec() {
    const GeneralConfig& general = ConfigMgr::instance().general;
    selectData(languageCombo, general.language);
    selectData(fontCombo, general.fontSize);
    selectData(updateCombo, general.autoCheckUpdate);
    selectData(layoutCombo, general.autoLayout);
    selectData(extruderCombo, general.defExtruder);
    selectData(modeCombo, general.expertMode);
    // There may be no machine; the extruder row is then hidden, as for a machine with a single
    // extruder. The hidden combo box still holds the stored value, so OK writes it back unchanged.
    const MachineDef* machine = UiStateMgr::instance().machine();
    const bool dual = machine && machine->dualExtruder;
    extruderLabel.setVisible(dual);
    extruderCombo.setVisible(dual);
    QLabel* const labels[] = {&languageLabel, &fontLabel, &updateLabel, &layoutLabel, &extruderLabel, &modeLabel,
                              nullptr};
    setSameLabelWidth(labels);
    return ConfigDlg::exec();
}

// Language and font size are compared with the old values first, because changing them makes the
// running interface update; the other values are simply stored.
void PrefDlg::onOk() {
    ConfigMgr& config = ConfigMgr::instance();
    GeneralConfig& general = config.general;
    const QString language = languageCombo.currentData().toString();
    if (language != general.language) {
        // Stored before the reload, which takes no argument and so cannot be told the new language
        // directly.
        general.language = language;
        UiTextTable::reload();
    }
    const int fontSize = fontCombo.currentData().toInt();
    if (fontSize != general.fontSize) {
        general.fontSize = fontSize;
        UiStateMgr::instance().setFontSize(fontSize, this);
    }
    general.autoCheckUpdate = updateCombo.currentData().toBool();
    general.autoLayout = layoutCombo.currentData().toBool();
    general.defExtruder = extruderCombo.currentData().toInt();
    general.expertMode = modeCombo.currentData().toBool();
    // One save after all the assignments writes the whole group together.
    config.saveGeneral();
    accept();
}
