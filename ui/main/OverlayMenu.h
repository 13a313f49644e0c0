#pragma once
// The translucent tool layer over the whole 3D view. It owns every button and panel that floats
// over the scene and lays them out anew on each UI mode change: model editing (Load, Supports,
// Print, the edit menu, the printer status panel), print-file preview (information panel and layer
// slider), support editing (support buttons, tools and the height slider) and variable layer height
// editing (Add/Delete, Done, legend and bar). The status strip runs along the bottom in every mode.
// It paints nothing and handles no input itself, so presses on its empty areas reach the view.
// GUI thread only; job signals arrive queued from the job thread.
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <vector>

#include "ImgPushBtn.h"
#include "StatusBar.h"
#include "SupportMenu.h"
#include "SupportOptDlg.h"
#include "ui/edit/EditMenu.h"
#include "ui/edit/GinfoDlg.h"
#include "ui/edit/GlayerWgt.h"
#include "ui/edit/HideHeightWgt.h"
#include "ui/edit/LHeightColorWgt.h"
#include "ui/edit/LHeightEditWgt.h"
#include "ui/printer/MStatusDlg.h"

class QSpacerItem;
class TaskBase;

class OverlayMenu : public QWidget {
    Q_OBJECT
public:
    OverlayMenu();

    // Where the edit menu's buttons and captions lie, in the coordinates of this widget's parent
    // (the view's scene), for the guide pages to point at.
    QRect editMenuRect() const;
    // Where the Load, Supports and Print buttons and their captions lie, in the same coordinates.
    QRect mainButtonsRect() const;

signals:
    void printClicked();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onAutoSupport();
    void onClearSupport();
    void onFontSizeChanged(int size, int* pixels);
    void onSupportEditModeChanged(int mode);
    void onSupportFinished(TaskBase* task);
    void onPickedModelChanged();
    void onProjStateUpdated();
    void onUiModeChanged(int mode);
    void onTaskStarted(TaskBase* task);
    void onTaskStoped(TaskBase* task);

private:
    void retranslate();
    void connectSignals();
    void clearLayout();
    void buildEditLayout();
    void buildPreviewLayout();
    void buildSupportLayout();
    void buildLayerHeightLayout();
    void applyVisibility(int mode);
    // The enable rules several slots share.
    static bool autoSupportAllowed(int supportEditMode);
    void applySupportPrintRule();
    void applyAutoClearRules(int supportEditMode);
    // Every button with its caption, the caption's text id and the button's object name.
    struct Button {
        ImgPushBtn* button;
        QLabel* label;
        int textId;
        const char* name;
    };
    std::vector<Button> buttons();

    QLabel loadLabel;
    ImgPushBtn loadBtn;
    QLabel supportLabel;
    ImgPushBtn supportBtn;
    QLabel printLabel;
    ImgPushBtn printBtn;
    QLabel supportOptLabel;
    ImgPushBtn supportOptBtn;
    QLabel autoSupportLabel;
    ImgPushBtn autoSupportBtn;
    QLabel clearSupportLabel;
    ImgPushBtn clearSupportBtn;
    QLabel backLabel;
    ImgPushBtn backBtn;
    EditMenu editMenu;
    SupportOptDlg supportOptDlg;
    GinfoDlg ginfoDlg;
    GlayerWgt glayerWgt;
    SupportMenu supportMenu;
    HideHeightWgt hideHeightWgt;
    QSpacerItem* supportSpacer = nullptr;  // owned by the support-editing layout while it stands
    QLabel addDelLabel;
    ImgPushBtn addDelBtn;
    QLabel doneLabel;
    ImgPushBtn doneBtn;
    LHeightColorWgt lheightColorWgt;
    LHeightEditWgt lheightEditWgt;
    MStatusDlg mstatusDlg;
    StatusBar statusBar;
};
