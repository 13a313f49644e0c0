#pragma once
// Setting the expert tabs as a user does, by the record field each widget is named after, and a
// scene with supports.
#include "app/SceneTasks.h"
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

// The gamma's arm standing on tree supports that the real support job made.
inline void supportedArm() {
    freshScene();
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-gamma.stl")); })
                    .contains("finished"));
    UiStateMgr::instance().setUiMode(2, nullptr);
    TaskGenSupport::instance().setParams(MachineTable::instance().supportDefaults, false);
    const QStringList events = runJob([] { TaskMgr::instance().addTask(&TaskGenSupport::instance()); });
    UiStateMgr::instance().setUiMode(0, nullptr);
    ASSERT_TRUE(events.contains("finished")) << events.join('|').toStdString();
    ASSERT_GT(GraphMgr::instance().totalSupportCount(), 0);
}
