/*
 * Paints one advertisement as a modal frameless dialog and remembers which ones the user has
 * turned off. The caller hands a record to showIfDue, which filters it by id and dates, lets
 * updateContent pick link and picture for the language, and blocks in exec until the dialog
 * closes. Painting and clicks then work from the chosen picture_ and link_. The list of disabled
 * ids lives in the general configuration, so a tick outlasts the dialog.
 */
#include "AdDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "ServiceAccess.h"
#include "app/ConfigMgr.h"
#include "app/PathTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
// Upper bound of the saved list of disabled ids; onDisableChanged drops the oldest one beyond it.
constexpr int kMaxDisabled = 5;

// The close button: a cross on a round plate, darker while pressed or under the mouse.
class AdCloseBtn : public QAbstractButton {
public:
    // WA_Hover makes Qt repaint the button when the mouse enters or leaves, which the underMouse()
    // test in paintEvent relies on.
    explicit AdCloseBtn(QWidget* parent) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool active = isDown() || underMouse();
        // The insets are shares of the size, so the drawing follows the font size: a 40 pixel
        // button gets a plate of 28 and a cross of 11.2 pixels.
        const QRectF plate = QRectF(rect()).adjusted(width() * 0.15, height() * 0.15, -width() * 0.15, -height() * 0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(active ? QColor(60, 60, 60, 220) : QColor(120, 120, 120, 160));
        p.drawEllipse(plate);
        p.setPen(QPen(Qt::white, qMax(2.0, width() / 14.0), Qt::SolidLine, Qt::RoundCap));
        const QRectF cross = plate.adjusted(plate.width() * 0.3, plate.height() * 0.3, -plate.width() * 0.3,
                                            -plate.height() * 0.3);
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    }
};
}  // namespace

AdDlg::AdDlg(QWidget* parent, const QString& adDir)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), adDir_(adDir.isEmpty() ? PathTable::path(AdDir) : adDir) {
    // Stays out of the layout; onFontSizeChanged moves it into the corner by hand.
    close_ = new AdCloseBtn(this);
    close_->setObjectName(QStringLiteral("close"));
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);
    check_ = new QCheckBox(this);
    check_->setStyleSheet(QStringLiteral("background-color: whitesmoke; color: dimgray;"));
    // Without a cursor of its own the box would inherit the dialog's pointing hand and look like
    // part of the link.
    check_->setCursor(Qt::ArrowCursor);
    connect(check_, &QCheckBox::stateChanged, this, &AdDlg::onDisableChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(check_, 0, Qt::AlignRight);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    UiStateMgr& ui = UiStateMgr::instance();
    connect(&ui, &UiStateMgr::fontSizeChanged, this, &AdDlg::onFontSizeChanged);
}

// Returns true only after the user has closed the dialog, since exec blocks. An empty id, as in a
// default record, counts as nothing to show.
bool AdDlg::showIfDue(const AdInfo& info) {
    if (info.id.isEmpty() || ConfigMgr::instance().general.disabledAds.contains(info.id)) return false;
    const QDateTime now = QDateTime::currentDateTime();
    if (!(info.beginTime <= now && now < info.endTime)) return false;
    info_ = info;
    updateContent();
    if (link_.isEmpty() || picture_.isNull()) return false;
    exec();
    return true;
}

void AdDlg::updateContent() {
    const QString language = ConfigMgr::instance().general.language;
    // A language without an entry falls back to the en_US one. A link of "none" switches the
    // advertisement off for that language: the picture stays null and showIfDue returns false.
    link_ = info_.urls.value("url_" + language, info_.urls.value("url_en_US"));
    if (link_.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        picture_ = QPixmap();
        return;
    }
    const QString image = info_.images.value("img_" + language, info_.images.value("img_en_US"));
    picture_ = QPixmap();
    if (isPlainFileName(image)) picture_.load(QDir(adDir_).filePath(image));
    UiStateMgr& ui = UiStateMgr::instance();
    // The slot ignores its second argument, so casting away const changes nothing. The call must
    // follow the loading of the picture, whose size sets the dialog's.
    onFontSizeChanged(ui.fontSize(), const_cast<int*>(ui.pixels()));
    {
        // Setting the box from code must not count as the user's choice: unblocked, a change of
        // state would run onDisableChanged, which edits the list and saves the configuration.
        const QSignalBlocker blocker(check_);
        check_->setChecked(ConfigMgr::instance().general.disabledAds.contains(info_.id));
    }
    check_->setText(UiTextTable::text(461));
}

// Also runs on a font size change while the dialog is open. A 400x300 picture at size 1 gives a
// 600x450 dialog with a 60 pixel button at x = 540.
void AdDlg::onFontSizeChanged(int size, int*) {
    const QSize base = picture_.isNull() ? QSize(400, 300) : picture_.size();
    const double scale = size == 0 ? 1.0 : size == 1 ? 1.5 : 2.0;
    const int button = size == 0 ? 40 : size == 1 ? 60 : 80;
    const QSize dialog(static_cast<int>(std::lround(base.width() * scale)),
                       static_cast<int>(std::lround(base.height() * scale)));
    setFixedSize(dialog);
    close_->setFixedSize(button, button);
    close_->move(dialog.width() - button, 0);
}

void AdDlg::onDisableChanged(int state) {
    GeneralConfig& general = ConfigMgr::instance().general;
    if (state == Qt::Checked) {
        general.disabledAds.append(info_.id);
        // With five ids stored, a sixth pushes out the first, whose advertisement may then appear
        // again if still valid.
        if (general.disabledAds.size() > kMaxDisabled) general.disabledAds.removeFirst();
    } else {
        general.disabledAds.removeOne(info_.id);
    }
    ConfigMgr::instance().saveGeneral();
}

void AdDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Stretches the picture over the whole dialog, whose size keeps the picture's proportions.
    painter.drawPixmap(rect(), picture_);
}

void AdDlg::mousePressEvent(QMouseEvent* event) {
    // The link comes from a downloaded description: only web pages go to the browser.
    if (event->button() == Qt::LeftButton && isWebUrl(link_)) QDesktopServices::openUrl(QUrl(link_));
    // The dialog stays open after the link was opened; the close button ends it through reject.
    QDialog::mousePressEvent(event);
}

void AdDlg::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a pressed button arrive here only because the constructor turned mouse
    // tracking on.
    setCursor(check_->geometry().contains(event->pos()) ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QDialog::mouseMoveEvent(event);
}
