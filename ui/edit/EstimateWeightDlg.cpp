/*
 * Shows the weight of one extruder's filament as length times cross-section times density.
 * estimate() fills the list of lengths and runs the dialog; choosing a material sets the density
 * field, and a change of length, density or material ends in onRecaclulate, which rewrites the
 * result. The combo box items carry the exact numbers as data, so the rounded and translated texts
 * are never read back.
 */
#include "EstimateWeightDlg.h"

#include <QEvent>
#include <QGridLayout>

#include "TranslateName.h"
#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {

constexpr TextId kTitleText = 11;  // "Weight Estimation"
constexpr TextId kLengthText = 436;
constexpr TextId kMaterialText = 205;
constexpr TextId kDensityText = 437;
constexpr TextId kWeightText = 438;
constexpr TextId kMetersText = 167;
constexpr TextId kRightText = 212;  // "Right Extruder"
constexpr TextId kLeftText = 213;   // "Left Extruder"

// pi x 0.875 mm x 0.875 mm: the cross-section in mm², so also cm³ per metre.
constexpr double kCm3PerMetre = 2.4052818726562504;
// Below this a length is a rounding rest, not filament.
constexpr float kNoFilamentMetres = 1e-6F;

struct Material {
    // The untranslated name, kept in the item's data as the key that retranslate() looks up.
    const char* name;
    double density;  // g/cm³; 0 lets the user enter it
};
constexpr Material kMaterials[] = {
    {"ABS", 1.04},  {"HIPS", 1.05},           {"PA", 1.01},
    {"PC", 1.2},    {"PETG", 1.27},           {"PLA", 1.24},
    {"PVA", 1.25},  {"Conductive PLA", 1.25}, {"Flexible Filament", 1.12},
    {"[Custom Material]", 0},
};

QString metresText(float metres) { return QString::number(metres, 'f', 2); }

}  // namespace

// 10 m of PLA at 1.24 g/cm³ hold 24.05 cm³ and weigh 29.83 g.
double filamentWeightGrams(double metres, double densityGramsPerCm3) { return metres * kCm3PerMetre * densityGramsPerCm3; }

EstimateWeightDlg::EstimateWeightDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    density_.setDecimals(2);
    density_.setRange(0, 25);
    density_.setSingleStep(0.1);
    density_.setSuffix(QStringLiteral("g/cm^3"));
    // The text stays readable while the fields are disabled.
    density_.setStyleSheet(QStringLiteral("color:black"));
    result_.setStyleSheet(QStringLiteral("color:black"));
    result_.setEnabled(false);
    // Items start without text: the data holds name and density, and retranslate() below writes
    // the visible name from it. It must therefore run after this loop.
    for (const Material& material : kMaterials)
        materials_.addItem(QString(), QVariantList{QString::fromLatin1(material.name), material.density});
    retranslate();

    auto* grid = new QGridLayout;
    QLabel* labels[] = {&lengthLabel_, &materialLabel_, &densityLabel_, &resultLabel_};
    QWidget* fields[] = {&lengths_, &materials_, &density_, &result_};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(labels[row], row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    newFramedLayout(this, QBoxLayout::TopToBottom)->addLayout(grid);

    connect(&lengths_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EstimateWeightDlg::onRecaclulate);
    connect(&density_, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &EstimateWeightDlg::onRecaclulate);
    connect(&materials_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EstimateWeightDlg::onMaterialChanged);
    onFontSizeChanged(UiStateMgr::instance().fontSize());
    // The first material became current while the items were added, before the connections
    // existed, so its density is applied here: ABS, 1.04, with the field locked.
    onMaterialChanged();
}

// Rebuilds the rows on each call, so nothing of an earlier file remains. The first length is named
// as the right extruder's only on a machine with two; the second always names the left one.
// Returns the result code of exec() once the dialog is closed.
int EstimateWeightDlg::estimate(float firstMetres, float secondMetres) {
    lengths_.clear();
    const QString meters = UiTextTable::text(kMetersText);
    const MachineDef* machine = UiStateMgr::instance().machine();
    if (firstMetres > kNoFilamentMetres) {
        const QString text = machine && machine->dualExtruder
                                 ? QStringLiteral("%1: %2 %3").arg(UiTextTable::text(kRightText), metresText(firstMetres), meters)
                                 : QStringLiteral("%1 %2").arg(metresText(firstMetres), meters);
        lengths_.addItem(text, firstMetres);
    }
    if (secondMetres > kNoFilamentMetres)
        lengths_.addItem(QStringLiteral("%1: %2 %3").arg(UiTextTable::text(kLeftText), metresText(secondMetres), meters),
                         secondMetres);
    // If the list was empty before and stays empty, no index change is signalled, so the result is
    // brought up to date directly.
    onRecaclulate();
    return exec();
}

void EstimateWeightDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void EstimateWeightDlg::showEvent(QShowEvent* event) {
    // The font level may have changed since the dialog was made: its widths and size follow the
    // level in force, so that no label is cut.
    onFontSizeChanged(UiStateMgr::instance().fontSize());
    adjustSize();
    QDialog::showEvent(event);
}

// Both widths grow as 1 : 1.5 : 2 over the levels. They are minimums, so a longer translation can
// still widen the dialog.
void EstimateWeightDlg::onFontSizeChanged(int size) {
    const int column = size == 0 ? 70 : size == 1 ? 105 : 140;
    const int dialog = size == 0 ? 320 : size == 1 ? 480 : 640;
    for (QLabel* label : {&lengthLabel_, &materialLabel_, &densityLabel_, &resultLabel_}) label->setMinimumWidth(column);
    setMinimumWidth(dialog);
}

// Density 0 marks the custom material: the field is unlocked and starts at 1.0. The other
// materials show their own value in a locked field. An index without data also counts as 0.
void EstimateWeightDlg::onMaterialChanged() {
    const QVariantList data = materials_.currentData().toList();
    const double density = data.size() == 2 ? data[1].toDouble() : 0;
    density_.setEnabled(density == 0);
    density_.setValue(density == 0 ? 1.0 : density);
    // setValue signals only a real change: going from PVA to Conductive PLA, both 1.25, it stays
    // silent.
    onRecaclulate();
}

// Without a row there is no length to read, so the text is a plain "0g" without decimals.
void EstimateWeightDlg::onRecaclulate() {
    if (lengths_.count() == 0) {
        result_.setText(QStringLiteral("0g"));
        return;
    }
    const double grams = filamentWeightGrams(lengths_.currentData().toDouble(), density_.value());
    result_.setText(QString::number(grams, 'f', 2) + QLatin1Char('g'));
}

// Only the texts of the material items change; the selection, the data and a density typed by the
// user stay.
void EstimateWeightDlg::retranslate() {
    setWindowTitle(UiTextTable::text(kTitleText));
    for (int i = 0; i < materials_.count(); ++i)
        materials_.setItemText(i, translateName("def", materials_.itemData(i).toList().value(0).toString()));
    lengthLabel_.setText(UiTextTable::textWithColon(kLengthText));
    materialLabel_.setText(UiTextTable::textWithColon(kMaterialText));
    densityLabel_.setText(UiTextTable::textWithColon(kDensityText));
    resultLabel_.setText(UiTextTable::textWithColon(kWeightText));
}
