/*
 * Pins down when an Object calls its two hooks and what a copy takes over. A recording subclass
 * logs each hook as a letter, and a table of cases compares that log and the final state bits
 * after a short action. Two separate tests cover the order of hook and flag in show() and hide(),
 * and copying.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graph/Object.h"

using graph::Object;

namespace {

// Records the hooks in order: 'A' appearance changed, 'M' modified.
class RecordingObject : public Object {
public:
    using Object::Object;
    std::string log;
    void onAppearanceChanged() override { log += 'A'; }
    void onModified() override { log += 'M'; }
};

// One row: arrange builds the starting state, act is the step under test, and the log and state
// are compared after act.
struct HookCase {
    const char* name;
    std::function<void(RecordingObject&)> arrange;
    std::function<void(RecordingObject&)> act;
    std::string expectedLog;
    uint32_t expectedState;
};

void PrintTo(const HookCase& row, std::ostream* out) { *out << row.name; }

class ObjectHooks : public ::testing::TestWithParam<HookCase> {};

TEST_P(ObjectHooks, NotifiesOnlyOnChange) {
    const HookCase& c = GetParam();
    RecordingObject o;
    c.arrange(o);
    // Drops the hooks that arrange set off, so the expected log holds those of act alone.
    o.log.clear();
    c.act(o);
    EXPECT_EQ(o.log, c.expectedLog);
    EXPECT_EQ(o.state(), c.expectedState);
}

// For rows that start from a freshly built object.
auto none = [](RecordingObject&) {};

// addState() does nothing if any given bit is already set: state 1 plus 3 stays 1 and does not
// become 3. removeState() acts as soon as one given bit is set: 2 without 3 gives 0. markDirty()
// reports once until clean() re-arms it. Attaching logs the modification before the appearance.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectHooks,
    ::testing::Values(
        HookCase{"AddStateAnyBitAlreadySet", [](auto& o) { o.setState(1); }, [](auto& o) { o.addState(3); }, "", 1},
        HookCase{"AddStateNewBit", [](auto& o) { o.setState(1); }, [](auto& o) { o.addState(2); }, "A", 3},
        HookCase{"RemoveStateAnyBitSet", [](auto& o) { o.setState(2); }, [](auto& o) { o.removeState(3); }, "A", 0},
        HookCase{"RemoveStateNoBitSet", [](auto& o) { o.setState(4); }, [](auto& o) { o.removeState(3); }, "", 4},
        HookCase{"SetStateSame", [](auto& o) { o.setState(2); }, [](auto& o) { o.setState(2); }, "", 2},
        HookCase{"SetStateDiffers", none, [](auto& o) { o.setState(2); }, "A", 2},
        HookCase{"MarkDirtyTwice", none, [](auto& o) { o.markDirty(); o.markDirty(); }, "M", 0},
        HookCase{"CleanThenMarkDirty", [](auto& o) { o.markDirty(); }, [](auto& o) { o.clean(); o.markDirty(); }, "M", 0},
        HookCase{"AttachModifiedThenAppearance", none, [](auto& o) { o.setAttached(true); }, "MA", 0},
        HookCase{"AttachSame", none, [](auto& o) { o.setAttached(false); }, "", 0},
        HookCase{"HideThenShow", none, [](auto& o) { o.hide(); o.hide(); o.show(); o.show(); }, "AA", 0},
        HookCase{"SelectableChange", none, [](auto& o) { o.setSelectable(false); o.setSelectable(false); }, "A", 0},
        HookCase{"SetNameSilent", none, [](auto& o) { o.setName("x"); o.setName(o.name()); }, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// show and hide run the hook before the flag changes, so a redraw request still sees the old value.
TEST(Object, ShowAndHideNotifyBeforeStoring) {
    struct Probe : Object {
        std::string seen;
        void onAppearanceChanged() override { seen += isVisible() ? 'v' : 'h'; }
    } o;
    o.hide();
    o.show();
    // hide() still sees the object visible and show() still sees it hidden, the reverse of the
    // state each leaves behind.
    EXPECT_EQ(o.seen, "vh");
    EXPECT_TRUE(o.isVisible());
}

// Each property except the name is first moved off its default, so one that was copied by mistake
// would show.
TEST(Object, CopyTakesNameOnly) {
    RecordingObject o("part.stl");
    o.hide();
    o.setState(Object::STATE_PICKED | Object::STATE_ACTIVE);
    o.markDirty();
    o.setAttached(true);
    o.setSelectable(false);
    const RecordingObject copy(o);
    EXPECT_EQ(copy.name(), "part.stl");
    EXPECT_TRUE(copy.isVisible());
    EXPECT_EQ(copy.state(), 0u);
    EXPECT_FALSE(copy.isDirty());
    EXPECT_FALSE(copy.isAttached());
    EXPECT_TRUE(copy.isSelectable());
}

}  // namespace
