#include "ExpandBtnGrp.h"

#include "ui/main/ImgExpandBtn.h"

ExpandBtnGrp::ExpandBtnGrp(QObject* parent) : QButtonGroup(parent) {}

void ExpandBtnGrp::addButton(ImgExpandBtn* button) {
    QButtonGroup::addButton(button);
    connect(button, &ImgExpandBtn::readyed, this, &ExpandBtnGrp::onReady);
}

void ExpandBtnGrp::onReady(bool) {
    for (QAbstractButton* button : buttons()) {
        if (button != sender()) static_cast<ImgExpandBtn*>(button)->setReady(false);
    }
}
