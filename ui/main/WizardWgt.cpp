/*
 * Loads a guide page's picture for the current language and draws it stretched over a widget whose
 * size follows the picture and the font size level. retranslate finds the picture and its natural
 * size, fitToPicture turns that into the widget's fixed size, and paintEvent fills it. A language
 * change or a new font size enters this chain again.
 */
#include "WizardWgt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/ConfigMgr.h"
#include "app/PathTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {

constexpr int kCloseSide[3] = {24, 36, 48};
constexpr double kScale[3] = {1.0, 1.5, 2.0};

int levelOf(int size) { return qBound(0, size, 2); }

}  // namespace

QString guidePictureFile(int page, const QString& language) {
    return findLocalizedFile(joinPath(PathTable::path(DataDir), QStringLiteral("wizard")),
                             QStringLiteral("%1_").arg(page), language, QStringLiteral(".png"));
}

WizardWgt::WizardWgt(int page)
    : index(page),
      closeBtn(kCloseSide[0], kCloseSide[0], QStringLiteral(":/menu-close"), QStringLiteral(":/menu-closePress"),
               QStringLiteral(":/menu-closeHover"), QString()) {
    retranslate();
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(&closeBtn);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(&continueBtn);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addStretch();
    column->addLayout(bottom);
    // The last page has nowhere to continue to.
    if (index == 3) continueBtn.hide();
    connect(&continueBtn, &QPushButton::clicked, this, &WizardWgt::onBtnClicked);
    connect(&closeBtn, &QAbstractButton::clicked, this, &WizardWgt::onBtnClicked);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &WizardWgt::onFontSizeChanged);
    // Needed even after retranslate: with no picture file the empty path equals the initial
    // picturePath, so the size has not been set yet.
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

// sender() tells the buttons apart, so a plain call from outside a signal emits nothing. Continue
// on page 1 gives (1 + 1) % 4 = 2.
void WizardWgt::onBtnClicked() {
    if (sender() == &continueBtn) emit indexChanged((index + 1) % 4);
    else if (sender() == &closeBtn) emit indexChanged(0);
}

void WizardWgt::onFontSizeChanged(int size) {
    const int level = levelOf(size);
    closeBtn.setFixedSize(kCloseSide[level], kCloseSide[level]);
    fitToPicture(level);
}

// A picture of 320 x 200 at level 1 makes a page of 480 x 300.
void WizardWgt::fitToPicture(int level) {
    setFixedSize(qRound(pictureSize.width() * kScale[level]), qRound(pictureSize.height() * kScale[level]));
}

void WizardWgt::retranslate() {
    const QString path = guidePictureFile(index, ConfigMgr::instance().general.language);
    if (path != picturePath) {
        picturePath = path;
        picture = path.isEmpty() ? QPixmap() : QPixmap(path);
        // A file that went away, or one that is no picture, leaves the size of a page without one.
        pictureSize = picture.isNull() ? QSize(100, 100) : picture.size();
        fitToPicture(levelOf(UiStateMgr::instance().fontSize()));
    }
    continueBtn.setText(UiTextTable::text(144));
}

void WizardWgt::changeEvent(QEvent* event) {
    // The configured language must be the new one before this event arrives, as retranslate reads
    // it from there.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void WizardWgt::paintEvent(QPaintEvent*) {
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(rect()), picture, QRectF(picture.rect()));
}
