#include "EditMenu.h"

#include <QVBoxLayout>

#include "app/UiStateMgr.h"
#include "ui/main/ImgExpandBtn.h"

EditMenu::EditMenu() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const char* name : {"view", "move", "rotate", "scale", "cut", "extruder"}) {
        const QString stem = QStringLiteral(":/menu-") + name;
        // The view button can't be disabled and has no picture for it.
        const QString disabled = qstrcmp(name, "view") == 0 ? QString() : stem + "Disable";
        // 56 x 48: a 48 x 48 hit square and a strip on the right for the open-panel arrow.
        auto* button = new ImgExpandBtn(56, 48, 48, 48, stem, stem + "Press", stem + "Hover", stem + "Expand", disabled);
        button->setParent(this);
        layout->addWidget(button);
        group.addButton(button);
        buttons.push_back(button);
    }
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    onFontSizeChanged(state.fontSize());
}

QRect EditMenu::buttonsGeometry() const {
    QRect united;
    for (const ImgExpandBtn* button : buttons) united |= button->frameGeometry();
    return united.translated(pos());
}

void EditMenu::onFontSizeChanged(int size) {
    const int hit = 48 + 24 * qBound(0, size, 2);
    for (ImgExpandBtn* button : buttons) {
        button->setFixedSize(hit * 7 / 6, hit);
        button->setHitRectSize(hit, hit);
    }
}
