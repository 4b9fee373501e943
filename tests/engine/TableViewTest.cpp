// Scroll and table views: offsets by touches and by calls, cell layout by
// direction and fill order, the reuse queue, and cell touches through the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/extension/TableView.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Director;
using engine::Size;
using engine::Vec2;
using engine::extension::ScrollView;
using engine::extension::TableView;
using engine::extension::TableViewCell;

struct BareView : engine::GLView {};

// Notes what the views tell it and answers as a five-cell table of 40-point cells.
struct Recorder : engine::extension::TableViewDelegate, engine::extension::TableViewDataSource {
    std::vector<std::string> log;
    int scrolls = 0;
    long count = 5;
    bool reuse = true;

    void note(const char* what, TableViewCell* cell) { log.push_back(what + std::to_string(cell->getIdx())); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { note("t", cell); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { note("h", cell); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { note("u", cell); }
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override { note("r", cell); }
    Size tableCellSizeForIndex(TableView*, long) override { return Size(40, 40); }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        TableViewCell* cell = reuse ? table->dequeueCell() : nullptr;
        log.push_back((cell ? "reuse" : "new") + std::to_string(idx));
        return cell ? cell : TableViewCell::create();
    }
    long numberOfCellsInTableView(TableView*) override { return count; }
    std::string flush() {
        std::string text;
        for (const std::string& entry : log) text += (text.empty() ? "" : " ") + entry;
        log.clear();
        return text;
    }
};

struct TableViewTest : ::testing::Test {
    TableViewTest() {
        view = new BareView;
        view->setFrameSize(300, 200);
        view->setDesignResolutionSize(300, 200, engine::ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.f);
    }
    ~TableViewTest() override {
        Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        view->release();
    }
    // The cells in sight as "idx@x,y" by index.
    static std::string sight(TableView* table) {
        std::string text;
        for (long i = 0; i < table->getCellCount(); ++i) {
            TableViewCell* cell = table->cellAtIndex(i);
            if (!cell) continue;
            const Vec2 at = cell->getPosition();
            text += (text.empty() ? "" : " ") + std::to_string(i) + "@" + std::to_string(static_cast<int>(at.x)) + "," +
                    std::to_string(static_cast<int>(at.y));
        }
        return text;
    }
    engine::GLView* view = nullptr;
    engine::Scene* scene = nullptr;
};

// A 100 x 100 table of five 40-point cells: three in sight at the start, the
// last three at the other end; the cells that leave sight are reused.
TEST_F(TableViewTest, CellsByDirectionAndFillOrder) {
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        TableView::VerticalFillOrder order;
        const char* start;
        Vec2 endOffset;
        const char* end;
    } cases[] = {
        {"top down", ScrollView::Direction::VERTICAL, TableView::VerticalFillOrder::TOP_DOWN, "0@0,160 1@0,120 2@0,80",
         {0, 0}, "2@0,80 3@0,40 4@0,0"},
        {"bottom up", ScrollView::Direction::VERTICAL, TableView::VerticalFillOrder::BOTTOM_UP, "0@0,0 1@0,40 2@0,80",
         {0, -100}, "2@0,80 3@0,120 4@0,160"},
        {"horizontal", ScrollView::Direction::HORIZONTAL, TableView::VerticalFillOrder::TOP_DOWN,
         "0@0,0 1@40,0 2@80,0", {-100, 0}, "2@80,0 3@120,0 4@160,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        TableView* table = TableView::create(&recorder, Size(100, 100));
        table->setDelegate(&recorder);
        table->setDirection(c.direction);
        table->setVerticalFillOrder(c.order);
        scene->addChild(table);
        table->reloadData();
        EXPECT_EQ(sight(table), c.start);
        EXPECT_EQ(recorder.flush(), "new0 new1 new2");
        table->setContentOffset(c.endOffset);
        EXPECT_EQ(sight(table), c.end);
        EXPECT_EQ(recorder.flush(), "r0 r1 reuse3 reuse4");
        // Reloading recycles what is in sight and starts over.
        recorder.count = 1;
        table->reloadData();
        EXPECT_EQ(recorder.flush(), "r2 r3 r4 reuse0");
        EXPECT_EQ(table->getCellCount(), 1);
        EXPECT_NE(table->dequeueCell(), nullptr);
        EXPECT_NE(table->dequeueCell(), nullptr);
        EXPECT_EQ(table->dequeueCell(), nullptr);
        table->removeFromParent();
    }
}

// A top-down 100 x 100 table of 40-point cells, changed one cell at a time: the
// view keeps showing the top, the cells in sight take their new index and
// place, and only the indexes that came into sight are asked for.
TEST_F(TableViewTest, InsertingAndRemovingCellsKeepsTheViewInStep) {
    struct Step {
        const char* what;
        bool insert;
        long idx;
        long count;   // the data source's count for the step
        const char* log;
        const char* sight;
    } steps[] = {
        {"insert in sight pushes the rest down", true, 1, 6, "r3 reuse1", "0@0,200 1@0,160 2@0,120"},
        {"remove the first: the rest move up", false, 0, 5, "r0 reuse2", "0@0,160 1@0,120 2@0,80"},
        {"insert past the end does nothing", true, 6, 5, "", "0@0,160 1@0,120 2@0,80"},
        {"remove at the count does nothing", false, 5, 5, "", "0@0,160 1@0,120 2@0,80"},
        {"remove a negative index does nothing", false, -1, 5, "", "0@0,160 1@0,120 2@0,80"},
        {"insert a new last cell out of sight", true, 5, 6, "", "0@0,200 1@0,160 2@0,120"},
        {"remove the last cell in sight", false, 2, 5, "r2 reuse2", "0@0,160 1@0,120 2@0,80"},
    };
    Recorder recorder;
    TableView* table = TableView::create(&recorder, Size(100, 100));
    table->setDelegate(&recorder);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    scene->addChild(table);
    table->reloadData();
    recorder.flush();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        recorder.count = step.count;
        if (step.insert) {
            table->insertCellAtIndex(step.idx);
        } else {
            table->removeCellAtIndex(step.idx);
        }
        EXPECT_EQ(recorder.flush(), step.log);
        EXPECT_EQ(sight(table), step.sight);
        EXPECT_EQ(table->getContentOffset().y, 100 - 40 * table->getCellCount());   // still the top
    }
    // The cells keep their identity when they move.
    TableViewCell* second = table->cellAtIndex(1);
    recorder.count = 4;
    table->removeCellAtIndex(0);
    EXPECT_EQ(table->cellAtIndex(0), second);
    EXPECT_EQ(second->getIdx(), 0);
}

// A 100 x 100 view on a 400 x 400 container, scrolled to (-150, -150): it
// shows container points 150..250 each way (75..125 at zoom 2).
TEST_F(TableViewTest, ScrollViewTellsWhichNodesItShows) {
    struct Case {
        const char* what;
        engine::Rect box;   // a node's bounding box in the container
        float zoom;
        bool visible;
    } cases[] = {
        {"inside", {160, 160, 10, 10}, 1, true},
        {"covering the view", {0, 0, 400, 400}, 1, true},
        {"overlapping a corner", {240, 240, 20, 20}, 1, true},
        {"touching an edge only", {250, 150, 10, 10}, 1, false},
        {"left of the view", {100, 160, 40, 10}, 1, false},
        {"above the view", {160, 260, 10, 10}, 1, false},
        {"zoomed in: out of the smaller part", {130, 130, 10, 10}, 2, false},
        {"zoomed in: inside the smaller part", {80, 80, 10, 10}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView* view = ScrollView::create(Size(100, 100));
        view->setBounceable(false);
        view->getContainer()->setContentSize(Size(400, 400));
        view->setZoomScale(c.zoom);
        view->setContentOffset(Vec2(-150, -150));
        engine::Node* node = engine::Node::create();
        node->setPosition(c.box.origin);
        node->setContentSize(c.box.size);
        view->getContainer()->addChild(node);
        EXPECT_EQ(view->isNodeVisible(node), c.visible);
    }
    EXPECT_FALSE(ScrollView::create()->isNodeVisible(nullptr));
}

// Cell 0 covers view pixels 0..100 x 160..200, cell 1 x 120..160.
TEST_F(TableViewTest, TouchesHighlightAndTouchCells) {
    Recorder recorder;
    TableView* table = TableView::create(&recorder, Size(100, 100));
    table->setDelegate(&recorder);
    scene->addChild(table);
    table->reloadData();
    struct Point {
        float x, y;
    };
    const Point cell0{50, 180}, nudge{52, 177}, cell1{50, 140}, off{200, 50};
    struct Case {
        const char* name;
        Point began;
        std::vector<Point> moves;
        Point ended;
        bool cancelled;
        const char* heard;
    } cases[] = {
        {"tap", cell0, {}, cell0, false, "h0 u0 t0"},
        {"small move", cell0, {nudge}, nudge, false, "h0 u0 t0"},
        {"drag", cell0, {cell1}, cell1, false, "h0 u0"},
        {"ends over another cell", cell0, {}, cell1, false, "h0 u0"},
        {"ends off the table", cell0, {}, off, false, "h0 u0"},
        {"cancel", cell0, {}, cell0, true, "h0 u0"},
        {"begins off the table", off, {cell0}, cell0, false, ""},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->handleTouchBegin(id, c.began.x, c.began.y);
        for (const Point& p : c.moves) view->handleTouchMove(id, p.x, p.y);
        if (c.cancelled) {
            view->handleTouchCancel(id, c.ended.x, c.ended.y);
        } else {
            view->handleTouchEnd(id, c.ended.x, c.ended.y);
        }
        std::string heard;
        for (const std::string& entry : recorder.log) {
            if (entry[0] == 'h' || entry[0] == 'u' || entry[0] == 't') heard += (heard.empty() ? "" : " ") + entry;
        }
        recorder.log.clear();
        EXPECT_EQ(heard, c.heard);
        // A drag past the start glides back, and the cells with it.
        for (int frame = 0; frame < 4; ++frame) Director::getInstance()->mainLoop(0.05f);
        EXPECT_EQ(sight(table), "0@0,0 1@0,40 2@0,80");
        ++id;
    }
}

// A 100 x 100 view onto a 300 x 300 container: a drag of (-20, -20) points
// moves the offset along the view's direction; a drag past the bounds stays
// there until the touch ends only when the view bounces.
TEST_F(TableViewTest, ScrollViewDragsAlongItsDirection) {
    ScrollView* scroll = ScrollView::create(Size(100, 100));
    scroll->setContentSize(Size(300, 300));
    Recorder recorder;
    scroll->setDelegate(&recorder);
    scene->addChild(scroll);
    struct Case {
        ScrollView::Direction direction;
        bool bounceable;
        Vec2 drag;      // in design points, y up
        Vec2 during;
        Vec2 after;
    } cases[] = {
        {ScrollView::Direction::BOTH, true, {-20, -20}, {-20, -20}, {-20, -20}},
        {ScrollView::Direction::HORIZONTAL, true, {-20, -20}, {-20, 0}, {-20, 0}},
        {ScrollView::Direction::VERTICAL, true, {-20, -20}, {0, -20}, {0, -20}},
        {ScrollView::Direction::NONE, true, {-20, -20}, {0, 0}, {0, 0}},
        {ScrollView::Direction::BOTH, true, {20, -20}, {20, -20}, {0, -20}},
        {ScrollView::Direction::BOTH, false, {20, -20}, {0, -20}, {0, -20}},
        {ScrollView::Direction::BOTH, true, {4, 4}, {0, 0}, {0, 0}},   // under the threshold
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        scroll->setDirection(c.direction);
        scroll->setBounceable(c.bounceable);
        scroll->setContentOffset(Vec2(0, 0));
        recorder.scrolls = 0;
        view->handleTouchBegin(id, 50, 150);
        view->handleTouchMove(id, 50 + c.drag.x, 150 - c.drag.y);
        EXPECT_EQ(scroll->getContentOffset().x, c.during.x);
        EXPECT_EQ(scroll->getContentOffset().y, c.during.y);
        EXPECT_EQ(scroll->isTouchMoved(), c.drag.x == -20 || c.drag.x == 20);
        view->handleTouchEnd(id, 50 + c.drag.x, 150 - c.drag.y);
        EXPECT_FALSE(scroll->isDragging());
        // Past the bounds, the offset glides back.
        for (int frame = 0; frame < 4; ++frame) Director::getInstance()->mainLoop(0.05f);
        EXPECT_EQ(scroll->getContentOffset().x, c.after.x);
        EXPECT_EQ(scroll->getContentOffset().y, c.after.y);
        EXPECT_EQ(recorder.scrolls > 0, c.after.x != 0 || c.after.y != 0);
        ++id;
    }
    // An animated offset glides there a frame at a time, telling the delegate each step.
    scroll->setContentOffset(Vec2(0, 0));
    recorder.scrolls = 0;
    scroll->setContentOffset(Vec2(-60, -30), true);
    EXPECT_EQ(recorder.scrolls, 0);
    for (int frame = 0; frame < 4; ++frame) Director::getInstance()->mainLoop(0.05f);
    EXPECT_EQ(scroll->getContentOffset().x, -60);
    EXPECT_EQ(scroll->getContentOffset().y, -30);
    EXPECT_EQ(recorder.scrolls, 3);
    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->minContainerOffset().x, -500);
}

}  // namespace
