#pragma once
// Setting the expert tabs as a user does, by the record field each widget is named after.
#include "ui/slice/SliceExpertTab.h"
#include "ui/slice/tests/SliceTestKit.h"

// A number field gets the value, a choice the item of that data; a field the machine or the other
// rows disabled keeps its value, as it would for a user.
inline void setField(SliceExpertTab& tabs, const char* field, double value) {
    if (auto* number = tabs.findChild<QDoubleSpinBox*>(QLatin1String(field))) {
        if (number->isEnabled()) number->setValue(value);
        return;
    }
    QComboBox& list = tabs.choice(field);
    if (list.isEnabled()) list.setCurrentIndex(list.findData(static_cast<int>(value)));
}
