// The edit manager's scaffold operations: levels added, removed and copied, the top level's plane
// changed or removed, and columns placed and removed on the current level, each one command.
#include <cmath>
#include <cstdio>

#include "CommandStack.h"
#include "EditManagerImpl.h"
#include "Guarded.h"
#include "ScaffoldCommands.h"
#include "graph/Platform.h"
#include "graph/Scene.h"

namespace graph {

namespace {

// A column this far beyond the plate's edge still stands on it, mm.
constexpr float kEdgeTolerance = 0.01f;

Scene* scene() { return Scene::instance(); }

// Null stands both for no levels at all and for a top level without a plane; callers treat the two
// alike.
ScaffoldPlanePtr topPlane() { return scene()->levels().empty() ? nullptr : scene()->levels().back().plane; }

// The shape with its top at the level's floor: the slab hangs below the level it carries.
ScaffoldPlane::Rect atFloor(ScaffoldPlane::Rect shape) {
    // The shape is passed by value, so the caller's top survives for working out the level's
    // height.
    shape.top = 0;
    return shape;
}

}  // namespace

int EditManagerImpl::addScaffold(const ScaffoldPlane::Rect& shape) { return addScaffoldPlane(shape); }

int EditManagerImpl::addScaffoldPlane(const ScaffoldPlane::Rect& shape) {
    const std::vector<ScaffoldLevel>& levels = scene()->levels();
    if (levels.empty()) {
        std::printf("addScaffoldPlane; no need to add plane\n");
        return -1;
    }
    ScaffoldLevel level;
    // The shape's top is the clear height over the old top level, and the slab comes on top of it.
    // With the old level at 0, a top of 50 and a thickness of 2, the new level is at 52 and its
    // slab fills 50 to 52.
    level.height = levels.back().height + shape.top + shape.thickness;
    const Platform* platform = scene()->platform();
    auto plane = std::make_shared<ScaffoldPlane>(platform ? platform->width() : 0, platform ? platform->depth() : 0);
    plane->setRect(atFloor(shape));
    level.plane = plane;
    push(std::make_unique<ScaffoldAddCommand>(std::move(level)));
    return 0;
}

int EditManagerImpl::removeScaffold(int index) {
    const std::vector<ScaffoldLevel>& levels = scene()->levels();
    // Levels strictly between the first and the top one cannot be taken out: of four levels, 1 and
    // 2 are refused.
    if (index > 0 && index < static_cast<int>(levels.size()) - 1) {
        std::printf("unsupport removeScaffold index (%i)\n", index);
        return -1;
    }
    if (levels.empty()) return 0;
    const ScaffoldLevel& top = levels.back();
    // A top level with no models, plane or columns counts as already removed, so this succeeds
    // without an undo step.
    if (top.models.empty() && !top.plane && top.columns.empty()) return 0;
    push(std::make_unique<ScaffoldRemoveCommand>(-1));
    return 0;
}

int EditManagerImpl::duplicateScaffold(int index) {
    const std::vector<ScaffoldLevel>& levels = scene()->levels();
    const ScaffoldPlanePtr draft = scene()->templatePlane();
    if (levels.empty() || !draft) {
        std::printf("duplicateScaffold: nothing to duplicate\n");
        return -1;
    }
    const bool inside = index > 0 && index < static_cast<int>(levels.size());
    // This copies the level's lists, but their shared pointers still lead to the source's plane,
    // models and columns. Each is replaced by its own copy below; otherwise an edit of one level
    // would show in the other.
    ScaffoldLevel copy = inside ? levels[static_cast<size_t>(index)] : levels.back();
    const int failure = runGuarded([&] {
        copy.height += draft->rect().top;
        if (copy.plane) {
            copy.plane = std::make_shared<ScaffoldPlane>(*copy.plane);
        } else {
            // A source level without a plane gets one shaped like the template, with its top moved
            // to the floor.
            auto plane = std::make_shared<ScaffoldPlane>(*draft);
            plane->setRect(atFloor(draft->rect()));
            copy.plane = plane;
        }
        ModelPtrs models;
        // A model whose clone comes back null is left out of the new level.
        for (const ModelPtr& m : copy.models)
            if (ModelPtr clone = m->clone()) models.push_back(std::move(clone));
        copy.models = std::move(models);
        for (ScaffoldSupportPtr& c : copy.columns) c = std::make_shared<ScaffoldSupport>(*c);
        return 0;
    });
    // Only the local copy was touched up to here, so a failure leaves the scene as it was.
    if (failure) return failure;
    push(std::make_unique<ScaffoldAddCommand>(std::move(copy)));
    return 0;
}

int EditManagerImpl::removeScaffoldPlane() {
    const ScaffoldPlanePtr plane = topPlane();
    if (!plane) {
        std::printf("removeScaffoldPlane: no plane in top scaffold\n");
        return -1;
    }
    push(std::make_unique<ScaffoldInfoRemoveCommand>(plane));
    return 0;
}

int EditManagerImpl::setScaffoldPlaneShape(const ScaffoldPlane::Rect& shape) {
    const ScaffoldPlanePtr plane = topPlane();
    if (!plane) {
        std::printf("no plane in top scaffold\n");
        return -1;
    }
    // A reshaped copy replaces the plane, so that undo brings back the old shape with the old plane.
    auto reshaped = std::make_shared<ScaffoldPlane>(*plane);
    reshaped->setRect(shape);
    // The same command class also takes columns, as in addScaffoldColumnAt; here it is given the
    // plane.
    push(std::make_unique<ScaffoldInfoAddCommand>(ScaffoldPlanePtr(reshaped)));
    return 0;
}

int EditManagerImpl::addScaffoldColumnAt(int x, int y, const ScaffoldSupport::Geometry& geometry, bool preview) {
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    float distance = 0;
    const tvmesh::Vec3 p = scene()->screenToPlane(point, scene()->currentLevelHeight(), false, distance);
    const Platform* platform = scene()->platform();
    // The plate is centred on the origin, so each half width is compared with the absolute
    // coordinate: on a plate 200 wide, x may run from -100.01 to 100.01.
    const bool onPlate = platform && std::fabs(p.x) <= platform->width() * 0.5f + kEdgeTolerance &&
                         std::fabs(p.y) <= platform->depth() * 0.5f + kEdgeTolerance;
    if (!onPlate) {
        // Leaving the plate hides the preview column; the call still returns 0, for a real
        // placement as well.
        if (const ScaffoldSupportPtr& t = scene()->templateColumn()) t->hide();
        return 0;
    }
    // The preview moves one template column along with the cursor instead of making a new one each
    // time. A real placement makes its own column, so later previews cannot shift it.
    ScaffoldSupportPtr column = preview ? scene()->templateColumn() : nullptr;
    if (!column) column = std::make_shared<ScaffoldSupport>();
    column->setGeometry(geometry);
    // Heights count from the level's floor, as in atFloor, so z is 0 although the cursor was met
    // at the level's height.
    column->moveTo({p.x, p.y, 0});
    if (preview) {
        // A preview is kept by the scene alone and pushes no command, so it adds nothing to undo.
        scene()->setTemplateColumn(column);
        column->show();
    } else {
        push(std::make_unique<ScaffoldInfoAddCommand>(column));
    }
    return 0;
}

int EditManagerImpl::removeScaffoldColumnAt(int x, int y) {
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    PickResult hit;
    if (!scene()->pickScaffoldSupport(hit, point) || !hit.column) return -1;
    push(std::make_unique<ScaffoldInfoRemoveCommand>(hit.column));
    return 0;
}

int EditManagerImpl::removeScaffoldColumns() {
    // The list is held by value, so it does not change when the command takes the columns off the
    // level.
    const std::vector<ScaffoldSupportPtr> columns = scene()->currentLevelScaffoldSupports();
    if (columns.empty()) return 0;
    // All columns go in a single command, so one undo brings them back together; the null first
    // argument leaves the plane out of it.
    push(std::make_unique<ScaffoldInfoRemoveCommand>(nullptr, columns));
    return 0;
}

}  // namespace graph
