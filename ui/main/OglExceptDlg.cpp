/*
 * Tests whether the system offers OpenGL 2.1 and warns the user if it does not or if the version
 * cannot be read. exec first looks at the setting, then lets checkOpenGLVersion ask a temporary
 * context for its version string, which openGLVersionAtLeast compares. Only a failed test brings
 * up the dialog, whose check box turns the setting off and saves it.
 */
#include "OglExceptDlg.h"

#include <QHBoxLayout>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QStyle>
#include <QVBoxLayout>

#include <cctype>

#include "app/ConfigMgr.h"
#include "app/UiTextTable.h"

OglExceptDlg::OglExceptDlg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      iconLabel(this),
      textLabel(this),
      noShowCheck(this),
      okBtn(this) {
    setWindowTitle(UiTextTable::text(35));
    setFixedWidth(640);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel.setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    iconLabel.setFixedSize(iconSize, iconSize);
    textLabel.setWordWrap(true);
    textLabel.setText(UiTextTable::text(540));
    noShowCheck.setText(UiTextTable::text(461));
    okBtn.setText(UiTextTable::text(146));
    connect(&okBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* message = new QHBoxLayout;
    message->addWidget(&iconLabel);
    message->addWidget(&textLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&noShowCheck);
    buttons->addStretch();
    buttons->addWidget(&okBtn);
    buttons->addStretch();
    // As wide as the check box on the left, so that OK sits in the middle.
    buttons->addSpacing(noShowCheck.sizeHint().width());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
}

int OglExceptDlg::exec() {
    ConfigMgr& config = ConfigMgr::instance();
    // The setting comes first, so a warning that is switched off costs no test context. The result
    // is 1 on each path and tells the caller nothing about the version.
    if (!config.general.showOpenGLExcept || checkOpenGLVersion()) return 1;
    QDialog::exec();
    // The tick counts however the dialog was closed, not only after OK.
    if (noShowCheck.isChecked()) {
        config.general.showOpenGLExcept = false;
        config.saveGeneral();
    }
    return 1;
}

// Compares numbers, not text: against 2.1, "4.0" passes by its major part, "2.0" fails by its
// minor part, and "10.0" passes.
bool openGLVersionAtLeast(const char* version, int major, int minor) {
    if (!version) return false;
    // Each part: 1 to 6 digits, so that no number can overflow.
    const auto readNumber = [&version](int* value) {
        int digits = 0;
        *value = 0;
        // A seventh digit is still read, but makes the part invalid.
        while (std::isdigit(static_cast<unsigned char>(*version)) && digits < 7) {
            *value = *value * 10 + (*version++ - '0');
            ++digits;
        }
        return digits > 0 && digits < 7;
    };
    int foundMajor = 0;
    int foundMinor = 0;
    if (!readNumber(&foundMajor) || *version++ != '.' || !readNumber(&foundMinor)) return false;
    return foundMajor != major ? foundMajor > major : foundMinor >= minor;
}

bool checkOpenGLVersion() {
    // A context of the default format, which the drivers answer with their compatibility profile,
    // on a surface that is never shown.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    // The string belongs to the context, so it is compared before the context is released.
    const auto* version = reinterpret_cast<const char*>(context.functions()->glGetString(GL_VERSION));
    const bool passed = openGLVersionAtLeast(version, 2, 1);
    context.doneCurrent();
    return passed;
}
