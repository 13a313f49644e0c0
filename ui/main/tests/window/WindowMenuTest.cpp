// The menus of the window: their order and shortcuts, the rules that enable and show the actions,
// undo and redo from the keyboard, the questions of the Edit and Help menus and of closing.
#include <QCloseEvent>
#include <QDesktopServices>
#include <QUrlQuery>

#include <functional>
#include <map>

#include "WindowTestKit.h"
#include "app/MachineTable.h"
#include "app/TaskMgr.h"
#include "app/UiTextTable.h"
#include "app/WaitFlag.h"
#include "testkit/TempDir.h"

namespace {

// Each test drives the real main window through its menu actions and shortcuts, then reads the
// outcome from the managers the window works on: the scene, the mode and machine, the settings and
// the task queue. Loads run as jobs through the helper below, so a test can check the scene on the
// next line. Message boxes take their answers from a list that must be scripted before the step
// that asks, and the record of asked boxes is read afterwards. Machine and mode are shared by the
// whole program, so the tests of machines restore the first one and the table loops return to mode
// 0.
const QString kData = QStringLiteral(MONDREL_TEST_DATA);
const QString kStl = kData + "/mesh/openscad-cube.stl";

GraphMgr& graph() { return GraphMgr::instance(); }

// Callers read the model count or press a key right after this returns, so they rely on runJob
// coming back only when the load job has ended.
void load(const QStringList& files) {
    runJob([&] { LoadDlgMgr::instance().loadFile(files); });
}

// Where the desktop would have been asked to open a page.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they arrived. An empty list means that nothing was opened under the
    // schemes registered for this catcher.
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this by the name "open" and calls it with the address. It therefore
    // has to stay a slot with a single QUrl parameter in a Q_OBJECT class, which is also why the
    // .moc file is included at the end.
    void open(const QUrl& url) { opened << url; }
};

using WindowMenuTest = WindowTest;

TEST_F(WindowMenuTest, SixMenusInOrderWithTheirShortcutsWorkingAnywhereInTheWindow) {
    QStringList titles;
    for (QAction* entry : window().menuBar()->actions()) titles << entry->text();
    // The ampersands belong to the compared text, so a changed mnemonic fails here as well as a
    // changed order.
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Print", "&View", "&Tools", "&Help"}));
    const struct {
        const char* text;
        QKeySequence keys;
    } rows[] = {
        {"New Project", QKeySequence("Ctrl+N")}, {"Save Project", QKeySequence("Ctrl+S")},
        {"Load File...", QKeySequence("Ctrl+O")}, {"Undo", QKeySequence("Ctrl+Z")},
        {"Redo", QKeySequence("Ctrl+Y")},       {"Select All", QKeySequence("Ctrl+A")},
        {"Duplicate", QKeySequence("Ctrl+V")},  {"Delete", QKeySequence("Del")},
        {"Print", QKeySequence("Ctrl+P")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        QAction* found = action(row.text);
        EXPECT_EQ(found->shortcut(), row.keys);
        // Qt looks for a shortcut through the widgets an action is attached to. Attaching it to
        // the window itself lets the keys work without depending on the menu that shows the entry.
        EXPECT_TRUE(window().actions().contains(found));
    }
    // Checked apart from the table because no key is expected for this action, only that it is
    // attached to the window like the others.
    EXPECT_TRUE(window().actions().contains(action("Empty Undo-Stack")));
    EXPECT_FALSE(action("Save Project")->icon().isNull());
    EXPECT_FALSE(window().windowIcon().isNull());
}

// The steps build on each other, and the model count goes 1, 2, 1, 2, 0, 2. Each key press must
// find the scene the one before it left, so no step can be moved or dropped alone.
TEST_F(WindowMenuTest, EditChangesUndoAndRedoWithTheKeyboard) {
    load({kStl});
    ASSERT_EQ(graph().modelCount(), 1);
    press(QKeySequence("Ctrl+A"));
    EXPECT_EQ(graph().pickedCount(), 1);
    press(QKeySequence("Ctrl+V"));
    EXPECT_EQ(graph().modelCount(), 2);
    press(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(graph().modelCount(), 1);
    press(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(graph().modelCount(), 2);
    // Both models have to be picked for the delete to empty the plate. With only the duplicate
    // picked, one model would remain and the count would be 1, not 0.
    press(QKeySequence("Ctrl+A"));
    press(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(graph().modelCount(), 0);
    // A single undo brings back two models, which shows that deleting several picked models is one
    // step of the history.
    press(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(graph().modelCount(), 2);
}

// The states the rules are read in, each reached from an empty plate.
struct StateRow {
    const char* name;
    // Runs on a fresh plate and has to leave the window in the state the row is named after, with
    // its jobs ended.
    std::function<void()> reach;
    // Only the entries listed here are checked, so a row may leave out what it makes no statement
    // about. The keys are the texts shown in the menus.
    std::map<QString, bool> enabled;
};

TEST_F(WindowMenuTest, ActionsAreEnabledByModeSceneAndHistory) {
    const StateRow rows[] = {
        {"empty plate",
         [] {},
         {{"&Edit", true}, {"New Project", true}, {"Save Project", true}, {"Load File...", true},
          {"Save As...", true}, {"Examples", true}, {"Recent Files", true}, {"Undo", false},
          {"Redo", false}, {"Empty Undo-Stack", false}, {"Select All", false}, {"Duplicate", false},
          {"Delete", false}, {"Auto Layout All", false}, {"Mirror Models", false}, {"Mirror Z", true},
          {"Repair Models", false}, {"Supports", false}, {"Print", false}, {"First Run Wizard", true}}},
        {"a model loaded and picked",
         [] {
             load({kStl});
             graph().pickAll();
         },
         {{"Undo", true}, {"Redo", false}, {"Empty Undo-Stack", true}, {"Select All", true},
          {"Duplicate", true}, {"Delete", true}, {"Auto Layout All", true}, {"Mirror Models", true},
          {"Mirror Z", true}, {"Repair Models", false}, {"Supports", true}, {"Print", true}}},
        {"the load undone",
         [] {
             // With a second step for the layout, one Ctrl+Z would leave the load itself on the
             // stack. Undo would then still be enabled, while this row expects it off and Redo on.
             ConfigMgr::instance().general.autoLayout = false;  // the load is then one step
             load({kStl});
             press(QKeySequence("Ctrl+Z"));
         },
         {{"Undo", false}, {"Redo", true}, {"Empty Undo-Stack", true}, {"Select All", false}, {"Print", false}}},
        {"a model with a hole picked",
         [] {
             // Scripted before the load so that the answer is ready if the load asks about the
             // open model. Repair Models is expected on here, but off for the cube of the earlier
             // row.
             MsgBox::script({QMessageBox::Ignore});
             load({kData + "/io/open-and-closed.3mf"});
             graph().pickAll();
         },
         {{"Repair Models", true}, {"Duplicate", true}}},
        {"models with supports picked",
         [] {
             // Supports turn off Mirror Z alone, while Mirror Models stays on. Mirror Z does not
             // follow the pick: the first row expects it enabled even on the empty plate, where
             // Mirror Models is off.
             load({kData + "/project/v3200-line.svp"});
             graph().pickAll();
         },
         {{"Mirror Models", true}, {"Mirror Z", false}, {"Print", true}}},
        {"print-file preview",
         [] { load({kData + "/gcode/prusa-box.gx"}); },
         {{"&Edit", false}, {"New Project", false}, {"Save Project", false}, {"Load File...", true},
          {"Save As...", false}, {"Examples", false}, {"Recent Files", false}, {"Undo", false},
          {"Redo", false}, {"Empty Undo-Stack", false}, {"Print", false}, {"First Run Wizard", false}}},
        {"support editing",
         [] {
             load({kStl});
             graph().pickAll();
             // The model is picked before the mode changes, so Duplicate and Delete are off
             // because of support editing and not for want of a pick.
             UiStateMgr::instance().setUiMode(2, nullptr);
         },
         {{"&Edit", true}, {"New Project", false}, {"Save Project", true}, {"Load File...", false},
          {"Examples", false}, {"Duplicate", false}, {"Delete", false}, {"Select All", false},
          {"Print", false}, {"Supports", false}}},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.name);
        freshPlate();
        row.reach();
        for (const auto& [text, expected] : row.enabled) {
            // "&Edit" names a whole menu, whose enabled state is held by its menuAction. The other
            // keys are looked up as single actions.
            const QAction* item = text == "&Edit" ? menu(text)->menuAction() : action(text);
            EXPECT_EQ(item->isEnabled(), expected) << text.toStdString();
        }
        // Scripted answers and the mode would carry over into the next row: preview and support
        // editing both end in a mode other than 0.
        MsgBox::stopScript();
        UiStateMgr::instance().setUiMode(0, nullptr);
    }
}

TEST_F(WindowMenuTest, ViewOptionsShowByModeAndPrinterActionsByMachine) {
    const struct {
        const char* name;
        int mode;
        bool outline, sliceOutline, overhang;
    } modes[] = {
        {"model editing", 0, true, false, true},
        {"print-file preview", 1, false, false, false},
        {"support editing", 2, true, true, true},
        {"scaffold editing", 3, true, false, true},
    };
    for (const auto& row : modes) {
        SCOPED_TRACE(row.name);
        UiStateMgr::instance().setUiMode(row.mode, nullptr);
        // The model outline and the overhang option agree in all four modes, hidden only in
        // preview. The slice outline differs: it shows in mode 2 alone.
        EXPECT_EQ(action("Show Model Outline")->isVisible(), row.outline);
        EXPECT_EQ(action("Show Model Slice Outline")->isVisible(), row.sliceOutline);
        EXPECT_EQ(action("Show Steep Overhang")->isVisible(), row.overhang);
        UiStateMgr::instance().setUiMode(0, nullptr);
    }

    // Kept to restore the machine at the end, since the loop below walks through the whole
    // catalogue.
    const int first = UiStateMgr::instance().machineId();
    const auto linkedActions = {"Connect Machine", "Disconnect", "Control Panel", "On Board Preferences",
                                "Machine Information"};
    for (const MachineDef& machine : MachineTable::instance().machines) {
        SCOPED_TRACE(machine.name.toStdString());
        UiStateMgr::instance().setMachineId(machine.id, nullptr);
        for (const char* text : linkedActions) EXPECT_TRUE(action(text)->isVisible()) << text;
        EXPECT_FALSE(action("Reset Motherboard Completely")->isVisible());
        EXPECT_FALSE(action("Update Firmware")->isVisible());
        // This is the one entry that depends on the kind of link: either Wi-Fi or Ethernet is
        // enough. The linked actions above are expected for each catalogue machine, whatever its
        // links.
        EXPECT_EQ(action("Recent Connections")->isVisible(), machine.wifiLink || machine.ethernetLink);
    }
    // The machine kind of ".x3g" files, which this catalogue does not offer, has no link of its own.
    QMetaObject::invokeMethod(&window(), "onMachineIdChanged", Q_ARG(int, 5));
    // For machine kind 5 the two groups change places: the linked actions hide and the motherboard
    // reset appears. Calling the window's slot directly is what allows an id that the catalogue
    // loop cannot supply.
    for (const char* text : linkedActions) EXPECT_FALSE(action(text)->isVisible()) << text;
    EXPECT_TRUE(action("Reset Motherboard Completely")->isVisible());
    EXPECT_FALSE(action("Recent Connections")->isVisible());
    UiStateMgr::instance().setMachineId(first, nullptr);
}

TEST_F(WindowMenuTest, TheMachineTypeMenuChoosesTheMachineAndTheWindowFollows) {
    const int first = UiStateMgr::instance().machineId();
    QMenu* types = action("Machine Type")->menu();
    ASSERT_NE(types, nullptr);
    QStringList names;
    for (QAction* entry : types->actions()) names << entry->text();
    EXPECT_EQ(names, (QStringList{"Mondrel 57", "Mondrel UNO", "Mondrel GORSK"}));
    const struct {
        const char* name;
        int id;
    } rows[] = {{"Mondrel GORSK", 10}, {"Mondrel 57", 12}, {"Mondrel UNO", 9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        findIn(types, row.name)->trigger();
        // The ids do not follow the menu positions: the entries from top to bottom stand for 12, 9
        // and 10. An action that took its position for the id would fail here.
        EXPECT_EQ(UiStateMgr::instance().machineId(), row.id);
        EXPECT_TRUE(findIn(types, row.name)->isChecked());
        EXPECT_EQ(ConfigMgr::instance().history.machineId, row.id) << "kept for the next start";
        const MachineDef& machine = MachineTable::machine(row.id);
        EXPECT_EQ(action("Recent Connections")->isVisible(), machine.wifiLink || machine.ethernetLink);
    }
    // Chosen elsewhere (a connecting printer, the first-start choice): the menu follows.
    UiStateMgr::instance().setMachineId(first, nullptr);
    EXPECT_TRUE(findIn(types, MachineTable::machine(first).name)->isChecked());
}

TEST_F(WindowMenuTest, EmptyingTheUndoStackAsksFirst) {
    load({kStl});
    MsgBox::script({QMessageBox::No});
    action("Empty Undo-Stack")->trigger();
    EXPECT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_TRUE(graph().canUndo());
    EXPECT_TRUE(action("Undo")->isEnabled());

    MsgBox::script({QMessageBox::Yes});
    action("Empty Undo-Stack")->trigger();
    // The count is 1 again and not 2, because scripting new answers also starts a new record of
    // asked boxes. The assertion guards front(), which must not be called on an empty list.
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked().front().text, UiTextTable::text(468));
    EXPECT_FALSE(graph().canUndo());
    for (const char* text : {"Undo", "Redo", "Empty Undo-Stack"}) EXPECT_FALSE(action(text)->isEnabled()) << text;
}

TEST_F(WindowMenuTest, HelpOpensTheGuideOrSaysItIsMissingAndSharingCarriesTheLanguage) {
    UrlCatcher catcher;
    // Handlers apply to the whole process. With both schemes caught, neither the guide as a local
    // file nor a web page reaches the desktop.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    MsgBox::script({});
    action("Help Contents")->trigger();
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked().front().text, UiTextTable::text(505).arg("PDF"));
    // A guide that had been found would have arrived through the "file" handler, so an empty list
    // confirms that the message took the place of opening it.
    EXPECT_TRUE(catcher.opened.isEmpty());

    action("Model Sharing")->trigger();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(QUrlQuery(catcher.opened.front()).queryItemValue("lanID"), ConfigMgr::instance().general.language);
    // The catcher lives on this test's stack while the handlers are global, so both must be
    // removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
}

TEST_F(WindowMenuTest, PrintRefusesWhileAJobRuns) {
    load({kStl});
    ASSERT_TRUE(action("Print")->isEnabled());
    // Declared before the job because the job's body holds a reference to it and blocks on it in
    // the worker.
    WaitFlag release(false);
    TestJob job;
    job.body = [&](TestJob&) { release.waitSet(-1); };
    // Created before the job is submitted, so that the end of the job cannot pass unrecorded.
    TaskRecorder recorder;
    ASSERT_TRUE(TaskMgr::instance().addTask(&job));
    MsgBox::script({});
    press(QKeySequence("Ctrl+P"));
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked().front().text, UiTextTable::text(534));
    // The order matters: the job ends only after the flag is set, so waiting first would never
    // return. The wait itself keeps the flag and the job alive until the body has left them.
    release.set(true);
    recorder.waitStoped();
}

TEST_F(WindowMenuTest, ClosingAsksToSaveEditedModelsAlsoInPrintFilePreview) {
    const struct {
        const char* name;
        QStringList files;
    } rows[] = {
        {"model editing", {kStl}},
        {"print-file preview after an edit", {kData + "/gcode/prusa-box.gx"}},
    };
    // Puts an edit into the scene before the loop. The preview row needs it, because the print
    // file it loads is not what has to be saved.
    load({kStl});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        load(row.files);
        MsgBox::script({QMessageBox::Cancel});
        QCloseEvent event;
        // Sent directly and not through close(), so the test can read the event afterwards. A
        // QCloseEvent starts out accepted, so finding it not accepted means the window refused it
        // after Cancel.
        QCoreApplication::sendEvent(&window(), &event);
        EXPECT_FALSE(event.isAccepted());
        ASSERT_EQ(MsgBox::asked().size(), 1u);
        EXPECT_EQ(MsgBox::asked().front().text, UiTextTable::text(516));
        EXPECT_TRUE(window().isVisible());
        // Cancel must not have started a save job on the way out.
        EXPECT_FALSE(TaskMgr::instance().isBusy());
    }
    // Yes saves the edited models from model editing.
    const testkit::TempDir dir;
    const QString project = QString::fromStdString(dir.file("edited.svp"));
    MsgBox::script({QMessageBox::Yes});
    // Arranged before the query, because the file dialog comes up inside that call and the test
    // gets no turn in between.
    nameInSaveDialog(project);
    EXPECT_TRUE(LoadDlgMgr::instance().querySaveProj(QString()));
    EXPECT_TRUE(QFile::exists(project));
    // The last row left the window in print-file preview, so mode 0 here shows that saving went
    // back to model editing first.
    EXPECT_EQ(UiStateMgr::instance().uiMode(), 0);
    EXPECT_FALSE(graph().isSceneModified());

    // A preview over an unchanged plate has nothing to save.
    UiStateMgr::instance().setUiMode(0, nullptr);
    graph().newProj();
    load({kData + "/gcode/prusa-box.gx"});
    EXPECT_FALSE(graph().isSceneModified());
}

}  // namespace

#include "WindowMenuTest.moc"
