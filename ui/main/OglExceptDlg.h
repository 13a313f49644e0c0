#pragma once
// The start-up warning that the graphics driver offers an OpenGL version below 2.1, which the 3D view
// needs. main builds it without a parent before the main window exists and calls exec(); the dialog
// decides itself whether to show. The warning is advice only: the program starts in every case.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class OglExceptDlg : public QDialog {
public:
    explicit OglExceptDlg(QWidget* parent);

    // Tests the version when the settings ask for it and shows the warning when it is too old; a
    // ticked "Don't show this message again" turns the test off. Always returns 1.
    int exec() override;

private:
    QLabel iconLabel;
    QLabel textLabel;
    QCheckBox noShowCheck;
    QPushButton okBtn;
};

// True when a hidden test context reports OpenGL 2.1 or later; no context or an unreadable version
// string counts as too old.
bool checkOpenGLVersion();
// True when the GL_VERSION string starts with "major.minor" of at least the given version, both
// parts compared as numbers (so "10.0" is above "2.1"); false for a null or unreadable string.
bool openGLVersionAtLeast(const char* version, int major, int minor);
