#pragma once
// The cut front end that the 3D view talks to: the view tells it when a cut plane was drawn with
// the mouse and starts the cut on a double click. For now it only remembers whether a plane was
// drawn; starting the cut job comes with the cut panel.
#include <QObject>

#include "base/Singleton.h"

class CutDlgMgr : public QObject, public base::Singleton<CutDlgMgr> {
    Q_OBJECT
public:
    static CutDlgMgr* instance() { return base::Singleton<CutDlgMgr>::instance(); }

    void setCutPlaneDrawn(bool drawn) { cutPlaneDrawn_ = drawn; }

public slots:
    // Does nothing yet.
    void processStartCut();

private:
    friend class base::Singleton<CutDlgMgr>;
    CutDlgMgr() = default;

    bool cutPlaneDrawn_ = false;
};
