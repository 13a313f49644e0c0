/*
 * Turns a chosen picture into a relief job: onImageSelected reads the picture, restores the stored
 * settings, presets the sizes and runs the dialog, and onOk hands picture and parameters to the
 * task queue. The selected shape decides which rows show and which preset computes the sizes from
 * the picture's pixels. While the user edits, handlers keep width and depth in the picture's
 * proportions, the diameters in step with the height, and the base within three quarters of the
 * maximum thickness. Flags and signal blockers stop these handlers from answering changes made by
 * the code itself.
 */
#include "Img2StlDlg.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MsgBox.h"
#include "app/SceneTasks.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/LoadDlgMgr.h"

namespace {

constexpr TextId kTitleText = 13;  // "Convert image to stl"
constexpr TextId kInformationText = 14;
constexpr TextId kErrorText = 172;
constexpr TextId kYesText = 402;
constexpr TextId kNoText = 403;
constexpr TextId kFirstShapeText = 411;  // "Plane" .. "Seal" follow
constexpr TextId kDarkerText = 418;
constexpr TextId kLighterText = 419;
constexpr TextId kOpenFailedText = 506;
constexpr TextId kBusyText = 534;
// Row labels, top to bottom.
constexpr TextId kLabelTexts[Img2StlDlg::kRowCount] = {410, 417, 420, 421, 422, 423, 424,
                                                       425, 426, 427, 428, 429, 430, 431};
// A picture beyond this is refused from its header, before its pixels are decoded.
constexpr qint64 kMaxPixels = 100'000'000;
constexpr double kPi = 3.1416;

// Shape items: Plane, Sphere, Tube, Canister, Lamp, Seal.
enum ShapeItem { kPlane, kSphere, kTube, kCanister, kLamp, kSeal };
// Indexed by ShapeItem and giving the shape number the relief job takes, so a Sphere, item 1, is
// sent as 5. A new item needs an entry here, a bit in kAll and its bits in kRowShapes.
constexpr int kShapeCodes[] = {0, 5, 1, 2, 3, 4};
// Which shape items show each row, one bit per item.
constexpr int bit(ShapeItem item) { return 1 << item; }
constexpr int kAll = 63;
constexpr int kCylinders = bit(kTube) | bit(kCanister) | bit(kLamp);
// Same row order as kLabelTexts and fields_; the three must change together. Plane and Seal, for
// example, are bits 1 and 32, so the width row holds 33.
constexpr int kRowShapes[Img2StlDlg::kRowCount] = {
    kAll, kAll, bit(kSphere), kAll & ~bit(kSeal), kAll & ~bit(kSeal), bit(kSeal), bit(kLamp), bit(kCanister),
    bit(kPlane) | bit(kSeal), bit(kPlane) | bit(kSeal), kCylinders | bit(kSeal), kCylinders, kCylinders, bit(kSphere)};

void setUp(QDoubleSpinBox& box, double min, double max, double step) {
    box.setDecimals(2);
    box.setSuffix(QStringLiteral("mm"));
    box.setRange(min, max);
    box.setSingleStep(step);
}

// A stored value that matches no item leaves the selection as it was.
void selectData(QComboBox& box, const QVariant& data) {
    const int index = box.findData(data);
    if (index >= 0) box.setCurrentIndex(index);
}

}  // namespace

// The upper bound is tested first, so a step above both bounds yields hi even if lo is larger:
// step 0.5 with lo 0.3 and hi 0.2 gives 0.2. std::clamp does not allow crossed bounds.
double presetScale(double step, double lo, double hi) {
    if (step > hi) return hi;
    if (step < lo) return lo;
    return step;
}

Img2StlDlg::Img2StlDlg(QWidget* parent)
    : ConfigDlg(parent),
      fields_{&shape_,  &mode_,  &equatorial_, &base_,        &maxThickness_, &pattern_,        &topSolid_,
              &bottomSolid_, &width_, &depth_, &height_, &topDiameter_, &bottomDiameter_, &ellipsoid_} {
    // Items start without text and are told apart by their data, here the ShapeItem value;
    // retranslate fills in the texts, so a language change does not disturb the selection.
    for (int i = 0; i < 6; ++i) shape_.addItem(QString(), i);
    mode_.addItem(QString(), true);
    mode_.addItem(QString(), false);
    ellipsoid_.addItem(QString(), true);
    ellipsoid_.addItem(QString(), false);
    setUp(equatorial_, 10, 300, 10);
    setUp(base_, 0.01, 10, 0.5);
    setUp(maxThickness_, 1, 20, 1);
    setUp(pattern_, 0.5, 10, 0.5);
    setUp(topSolid_, 0.5, 10, 0.5);
    setUp(bottomSolid_, 0.5, 10, 0.5);
    setUp(width_, 10, 300, 10);
    setUp(depth_, 10, 300, 10);
    setUp(height_, 10, 300, 10);
    setUp(topDiameter_, 1, 300, 10);
    setUp(bottomDiameter_, 1, 300, 10);
    retranslate();
    saveBtn.hide();

    auto* layout = new QVBoxLayout(&frame);
    for (int row = 0; row < kRowCount; ++row)
        layout->addLayout(newPairLayout(&labels_[row], fields_[row], QBoxLayout::LeftToRight));

    connect(&okBtn, &QPushButton::clicked, this, &Img2StlDlg::onOk);
    connect(&cancelBtn, &QPushButton::clicked, this, &Img2StlDlg::onCancel);
    connect(&shape_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Img2StlDlg::onShapeChanged);
    for (QDoubleSpinBox* box : {&base_, &maxThickness_})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &Img2StlDlg::onThicknessChanged);
    for (QDoubleSpinBox* box : {&width_, &depth_})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &Img2StlDlg::onPlaneSizeChanged);
    connect(&height_, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &Img2StlDlg::onConeSizeChanged);
    connect(&LoadDlgMgr::instance(), &LoadDlgMgr::imageSelected, this, &Img2StlDlg::onImageSelected);
    // Followed later too: labels aligned for a smaller font would cut their texts short.
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    onFontSizeChanged(UiStateMgr::instance().fontSize());
    // This first call is only meant to show the rows of the initial shape; sizes are preset once a
    // picture has been read.
    presetsSuppressed_ = true;
    onShapeChanged();
    presetsSuppressed_ = false;
}

QImage Img2StlDlg::readPicture(const QString& fileName) {
    // Only a regular file: a fifo would block the window in its open, a device might never end.
    const QFileInfo file(fileName);
    // A name that does not exist passes this test and ends as a null image from the reader, which
    // the caller reports.
    if (file.exists() && !file.isFile()) return {};
    QImageReader reader(fileName);
    const QSize size = reader.size();
    // Multiplied in 64 bits: 50000 by 50000 pixels is 2.5 billion, more than an int holds.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) return {};
    return reader.read();
}

void Img2StlDlg::onImageSelected(QString fileName) {
    picture_ = readPicture(fileName);
    if (picture_.isNull()) {
        // On a line of its own the name is never taken for rich text, whatever characters it holds.
        MsgBox::show(QMessageBox::Critical, UiTextTable::text(kErrorText),
                     QStringLiteral("%1\n%2").arg(UiTextTable::text(kOpenFailedText), fileName), QMessageBox::Ok);
        return;
    }
    fileName_ = fileName;
    const Img2stlConfig& stored = ConfigMgr::instance().img2stl;
    // Restoring the shape would otherwise run a preset at once, before the stored thicknesses are
    // in place, and spherePreset depends on the maximum thickness. The explicit runSizePreset
    // below also covers a stored shape that was already selected and so sends no signal.
    presetsSuppressed_ = true;
    selectData(shape_, stored.shape);
    presetsSuppressed_ = false;
    selectData(mode_, stored.darkBulge);
    base_.setValue(stored.baseThickness);
    // Set after the base, which may have raised this field for a moment. If the stored base is
    // within three quarters of the stored maximum, both end at their stored values.
    maxThickness_.setValue(stored.maxThickness);
    pattern_.setValue(stored.patternThickness);
    bottomSolid_.setValue(stored.bottomThickness);
    topSolid_.setValue(stored.topThickness);
    selectData(ellipsoid_, stored.enableEllipsoid);
    runSizePreset();
    exec();
    // However the dialog closed, it no longer needs the picture.
    picture_ = QImage();
}

void Img2StlDlg::runSizePreset() {
    const int shape = shape_.currentData().toInt();
    // A Seal has a width and a depth like a Plane; Tube, Canister and Lamp fall through to the
    // cylinder preset.
    if (shape == kPlane || shape == kSeal)
        planePreset();
    else if (shape == kSphere)
        spherePreset();
    else
        cylinderPreset();
}

void Img2StlDlg::planePreset() {
    if (picture_.isNull()) return;
    const MachineDef* machine = UiStateMgr::instance().machine();
    if (!machine) return;
    const double w = picture_.width();
    const double h = picture_.height();
    // Millimetres per pixel, bounded so that the shorter side gets at least 32 mm and the picture
    // fits the machine's X and Y. For 800 by 400 pixels on a 200 by 200 mm machine the bounds are
    // 0.08 and 0.25; a sample step of 0.1 lies between them and gives 80 by 40 mm.
    const double k = presetScale(sampleStep_, std::max(32 / h, 32 / w), std::min(machine->sizeY / h, machine->sizeX / w));
    planePresetRunning_ = true;
    // The depth limits are the width limits scaled by the picture, so that neither field stops the
    // other short: for 800 by 400 pixels, 10 to 300 mm of width allow 5 to 150 mm of depth.
    depth_.setRange(width_.minimum() * h / w, width_.maximum() * h / w);
    width_.setValue(w * k);
    depth_.setValue(h * k);
    height_.setValue(50);
    planePresetRunning_ = false;
}

void Img2StlDlg::spherePreset() {
    if (picture_.isNull()) return;
    const MachineDef* machine = UiStateMgr::instance().machine();
    if (!machine) return;
    const double w = picture_.width();
    const double smallest = std::min({machine->sizeX, machine->sizeY, machine->sizeZ});
    // The picture's width runs round the equator, so the diameter is w * k / kPi. The lower bound
    // 157.08 / w therefore means a diameter of 50 mm, and the upper one leaves room for the
    // maximum thickness on both sides within the machine's smallest dimension.
    const double k = presetScale(sampleStep_, 157.08 / w, (smallest - 2 * maxThickness_.value()) * kPi / w);
    equatorial_.setValue(w * k / kPi);
}

void Img2StlDlg::cylinderPreset() {
    if (picture_.isNull()) return;
    const MachineDef* machine = UiStateMgr::instance().machine();
    if (!machine) return;
    const double h = picture_.height();
    const double k = presetScale(sampleStep_, 10 / h, machine->sizeZ / h);
    // Keeps the height's signal from running onConeSizeChanged, which would work out the diameters
    // a second time from the rounded height.
    cylinderPresetRunning_ = true;
    height_.setValue(h * k);
    // The picture's width becomes the circumference. With 1000 by 500 pixels and k at 0.1 the
    // height is 50 mm and the diameter 31.83 mm; a Lamp spreads that to about 25.46 at the top and
    // 38.20 at the bottom, with the same mean.
    const double around = picture_.width() * k / kPi;
    const bool lamp = shape_.currentData().toInt() == kLamp;
    topDiameter_.setValue(lamp ? around * 0.8 : around);
    bottomDiameter_.setValue(lamp ? around * 1.2 : around);
    cylinderPresetRunning_ = false;
}

void Img2StlDlg::onShapeChanged() {
    if (!presetsSuppressed_) runSizePreset();
    // A Lamp is item 4, bit 16, and so shows eight rows: shape, mode, base, maximum thickness,
    // top, height and the two diameters.
    const int shapeBit = 1 << shape_.currentData().toInt();
    for (int row = 0; row < kRowCount; ++row) {
        const bool shown = (kRowShapes[row] & shapeBit) != 0;
        labels_[row].setVisible(shown);
        fields_[row]->setVisible(shown);
    }
    adjustDlgSize();
}

void Img2StlDlg::onThicknessChanged() {
    // Both fields are blocked so that the correction does not trigger a correction back. The field
    // just edited wins: raising the base to 3 with a maximum of 2 lifts the maximum to 4, while
    // lowering the maximum to 2 with a base of 3 cuts the base to 1.5.
    const QSignalBlocker baseBlocker(base_);
    const QSignalBlocker maxBlocker(maxThickness_);
    if (sender() == &maxThickness_ && base_.value() > 0.75 * maxThickness_.value())
        base_.setValue(0.75 * maxThickness_.value());
    else if (sender() == &base_ && maxThickness_.value() < base_.value() / 0.75)
        maxThickness_.setValue(base_.value() / 0.75);
}

void Img2StlDlg::onPlaneSizeChanged() {
    if (planePresetRunning_ || picture_.isNull()) return;
    const double w = picture_.width();
    const double h = picture_.height();
    // Blocked because the derived side is rounded to two decimals; its signal would recompute the
    // side the user is typing in.
    const QSignalBlocker widthBlocker(width_);
    const QSignalBlocker depthBlocker(depth_);
    if (sender() == &width_)
        depth_.setValue(width_.value() * h / w);
    else
        width_.setValue(depth_.value() * w / h);
}

void Img2StlDlg::onConeSizeChanged() {
    if (cylinderPresetRunning_ || picture_.isNull()) return;
    cylinderPresetRunning_ = true;
    // Here the scale comes from the height field instead of the sample step, so a new height
    // replaces diameters entered by hand.
    const double k = height_.value() / picture_.height();
    const double around = picture_.width() * k / kPi;
    const bool lamp = shape_.currentData().toInt() == kLamp;
    topDiameter_.setValue(lamp ? around * 0.8 : around);
    bottomDiameter_.setValue(lamp ? around * 1.2 : around);
    cylinderPresetRunning_ = false;
}

ReliefParams Img2StlDlg::params() const {
    ReliefParams p;
    p.shape = kShapeCodes[std::clamp(shape_.currentData().toInt(), 0, 5)];
    p.width = float(width_.value());
    p.depth = float(depth_.value());
    p.height = float(height_.value());
    p.patternThickness = float(pattern_.value());
    p.baseThickness = float(base_.value());
    p.topThickness = float(topSolid_.value());
    p.bottomThickness = float(bottomSolid_.value());
    p.topDiameter = float(topDiameter_.value());
    p.bottomDiameter = float(bottomDiameter_.value());
    // The maximum thickness includes the base, so the relief gets the difference: 4 mm over a base
    // of 3 mm leaves 1 mm.
    p.reliefDepth = float(maxThickness_.value() - base_.value());
    p.sampleStep = sampleStep_;
    // The field holds the diameter, the job takes the radius.
    p.equatorialRadius = float(equatorial_.value() * 0.5);
    p.ellipsoidMode = ellipsoid_.currentData().toBool() ? 2 : 0;
    p.darkerIsThicker = mode_.currentData().toBool();
    return p;
}

void Img2StlDlg::onOk() {
    // Nothing is stored and the picture stays while the relief cannot be queued.
    const auto busy = [] {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(kInformationText), UiTextTable::text(kBusyText),
                     QMessageBox::Ok);
    };
    if (TaskMgr::instance().isBusy()) return busy();
    TaskLoadAnaglyph& job = TaskLoadAnaglyph::instance();
    QImage handed = picture_;  // shares the pixels; the job empties this copy
    job.setParams(handed, fileName_, params());
    // The queue can still refuse after the check above, so settings are stored and the picture
    // released only once the job is accepted.
    if (!TaskMgr::instance().addTask(&job)) return busy();
    storeSettings();
    picture_ = QImage();
    accept();
}

void Img2StlDlg::storeSettings() {
    Img2stlConfig& stored = ConfigMgr::instance().img2stl;
    stored.shape = shape_.currentData().toInt();
    stored.baseThickness = base_.value();
    stored.maxThickness = maxThickness_.value();
    stored.patternThickness = pattern_.value();
    stored.darkBulge = mode_.currentData().toBool();
    stored.enableEllipsoid = ellipsoid_.currentData().toBool();
    // At most one of these rows is shown, the top for a Lamp and the bottom for a Canister; other
    // shapes leave both stored values alone. isHidden reads the row's own flag, as set in
    // onShapeChanged, whether or not the dialog is on screen. Sizes are not stored, since the
    // presets work them out from the next picture.
    if (!topSolid_.isHidden())
        stored.topThickness = topSolid_.value();
    else if (!bottomSolid_.isHidden())
        stored.bottomThickness = bottomSolid_.value();
    ConfigMgr::instance().saveImg2stl();
}

void Img2StlDlg::onCancel() {
    picture_ = QImage();
    reject();
}

void Img2StlDlg::onFontSizeChanged(int size) {
    frame.setMinimumWidth(prefDlgWidth(size));
    // Only marked here; the labels are measured in showEvent, before the dialog appears.
    alignLabels_ = true;
}

void Img2StlDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        alignLabels_ = true;
    }
    ConfigDlg::changeEvent(event);
}

void Img2StlDlg::showEvent(QShowEvent* event) {
    if (alignLabels_) {
        // One entry longer than the rows, so that the list ends with a null pointer.
        QLabel* labels[kRowCount + 1] = {};
        for (int row = 0; row < kRowCount; ++row) labels[row] = &labels_[row];
        setSameLabelWidth(labels);
        adjustDlgSize();
        alignLabels_ = false;
    }
    ConfigDlg::showEvent(event);
}

void Img2StlDlg::retranslate() {
    setWindowTitle(UiTextTable::text(kTitleText));
    for (int row = 0; row < kRowCount; ++row) labels_[row].setText(UiTextTable::textWithColon(kLabelTexts[row]));
    // The text ids follow the item order, so Lamp, item 4, takes text 415.
    for (int i = 0; i < shape_.count(); ++i) shape_.setItemText(i, UiTextTable::text(kFirstShapeText + i));
    mode_.setItemText(0, UiTextTable::text(kDarkerText));
    mode_.setItemText(1, UiTextTable::text(kLighterText));
    ellipsoid_.setItemText(0, UiTextTable::text(kYesText));
    ellipsoid_.setItemText(1, UiTextTable::text(kNoText));
}
