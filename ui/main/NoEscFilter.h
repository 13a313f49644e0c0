#pragma once
// Keeps Escape from closing a panel that floats over the 3D view: a dialog's default answer to
// Escape is reject(), which would hide the panel while its button still shows it open.
#include <QObject>

class NoEscFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override;
};
