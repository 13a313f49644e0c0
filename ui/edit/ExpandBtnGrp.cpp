/*
 * Passes one button's ready state on to the rest of the group.
 */
#include "ExpandBtnGrp.h"

#include "ui/main/ImgExpandBtn.h"

ExpandBtnGrp::ExpandBtnGrp(QObject* parent) : QButtonGroup(parent) {}

void ExpandBtnGrp::addButton(ImgExpandBtn* button) {
    button->setReady(button->isChecked());
    connect(button, &ImgExpandBtn::readyed, this, &ExpandBtnGrp::onReady);
    QButtonGroup::addButton(button);
}

void ExpandBtnGrp::onReady(bool ready) {
    // The cast relies on buttons joining through addButton above, which takes only ImgExpandBtn.
    for (QAbstractButton* button : buttons()) {
        if (button != sender()) static_cast<ImgExpandBtn*>(button)->setReady(ready);
    }
}
