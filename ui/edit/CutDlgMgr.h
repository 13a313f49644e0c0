#pragma once
// The cut front end: the cut panel's Start Cut and the 3D view's double click in cut mode both
// start the cut here; the view tells it when a cut plane was drawn with the mouse. The cut works on
// the plane and the models as they are when it starts (taken here, in the GUI thread).
#include <QObject>

#include "base/Singleton.h"

class CutDlgMgr : public QObject, public base::Singleton<CutDlgMgr> {
    Q_OBJECT
public:
    static CutDlgMgr* instance() { return base::Singleton<CutDlgMgr>::instance(); }

    void setCutPlaneDrawn(bool drawn) { cutPlaneDrawn_ = drawn; }
    bool isCutPlaneDrawn() const { return cutPlaneDrawn_; }
    // Removes the plane from the view and forgets a drawn one.
    void hideCutPlane();

public slots:
    // Refuses with a message without a drawn line or a plane through the picked models (text 501)
    // and while a job runs (text 534); otherwise queues the cut job and removes the plane.
    void processStartCut();

private:
    friend class base::Singleton<CutDlgMgr>;
    CutDlgMgr() = default;

    bool cutPlaneDrawn_ = false;
};
