// What scroll views do after a drag: the coast at the drag's last speed, slowing
// down, stopped at an edge or braked past it and glided back; driven by touches
// through the view and frames of the director's loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/extension/ScrollView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollInertia.h"
#include "engine/ui/ScrollView.h"
#include "support/TouchSceneFixture.h"

using engine::Director;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kFrame = 1 / 60.f;

struct ScrollInertiaTest : testsupport::TouchSceneFixture {
    // A finger at (50, 50) (design points, y up) that moves `step` a frame for
    // `frames` frames, then rests for `rest` frames and lets go.
    void flick(Vec2 step, int frames, int rest = 0) {
        Vec2 at(50, 50);
        down(at.x, at.y);
        frame();
        for (int i = 0; i < frames; ++i) {
            at = at + step;
            move(at.x, at.y);
            frame();
        }
        for (int i = 0; i < rest; ++i) frame();
        up(at.x, at.y);
    }
    static void frame() { Director::getInstance()->mainLoop(kFrame); }
};

// A 100 x 100 view over 100 x 1000 of content, its container's y running from
// -900 (the top shows) to 0. The finger goes up 10 points a frame for 5 frames
// (600 points a second): the container follows 50 points, then coasts about
// 600 / ScrollInertia::kDecay = 200 more.
TEST_F(ScrollInertiaTest, WidgetScrollViewCoastsAfterADrag) {
    using engine::ui::ScrollView;
    struct Case {
        const char* what;
        float startY;
        bool bounce, inertia;
        int rest;              // frames the finger rests before it lets go
        float stepY;           // finger movement a frame
        float lowest, highest, endY;   // the container's y after the release
        const char* events;    // other than SCROLLING, after the release
    };
    const Case cases[] = {
        {"a flick carries on and slows down", -900, false, true, 0, 10, -850, -655, -655, ""},
        {"a finger resting before it lets go stops it", -900, false, true, 10, 10, -850, -850, -850, ""},
        {"without inertia it stops at once", -900, false, false, 0, 10, -850, -850, -850, ""},
        {"a flick downwards", -500, false, true, 0, -10, -745, -550, -745, ""},
        // Edges: stopped there without bounce, braked past them and glided back with it.
        {"without bounce the coast stops at the edge", -100, false, true, 0, 10, -50, 0, 0, "1"},
        // It meets the edge at about 450 points a second and brakes past it at
        // kOverDecay: 450 / 24, some 19 points.
        {"with bounce it passes the edge and glides back", -100, true, true, 0, 10, -50, 19, 0, "1, 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView* scroll = ScrollView::create();
        scroll->setAnchorPoint(Vec2(0, 0));
        scroll->setContentSize(Size(100, 100));
        scroll->setInnerContainerSize(Size(100, 1000));
        scroll->setBounceEnabled(c.bounce);
        scroll->setInertiaScrollEnabled(c.inertia);
        scroll->setInnerContainerPosition(Vec2(0, c.startY));
        scene->addChild(scroll);
        std::vector<std::string> events;
        bool released = false;
        scroll->addEventListener([&](engine::Ref*, ScrollView::EventType type) {
            if (released && type != ScrollView::EventType::SCROLLING) {
                events.push_back(std::to_string(static_cast<int>(type)));
            }
        });
        flick(Vec2(0, c.stepY), 5, c.rest);
        released = true;
        float lowest = scroll->getInnerContainerPosition().y, highest = lowest, lastStep = 1e9f;
        bool slowing = true;
        for (int i = 0; i < 240; ++i) {
            const float before = scroll->getInnerContainerPosition().y;
            frame();
            const float y = scroll->getInnerContainerPosition().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            // While it coasts inside the bounds each frame goes less far.
            if (y > -900 && y < 0 && before > -900 && before < 0 && before != y) {
                slowing = slowing && std::abs(y - before) <= lastStep;
                lastStep = std::abs(y - before);
            }
        }
        EXPECT_TRUE(slowing);
        EXPECT_NEAR(lowest, c.lowest, 2);
        EXPECT_NEAR(highest, c.highest, 2);
        EXPECT_NEAR(scroll->getInnerContainerPosition().y, c.endY, 2);
        std::string text;
        for (const std::string& e : events) text += (text.empty() ? "" : ", ") + e;
        EXPECT_EQ(text, c.events);
        // At rest, nothing keeps it in the frame's updates.
        EXPECT_FALSE(Director::getInstance()->getScheduler()->isUpdateScheduled(scroll));
        scroll->removeFromParent();
    }
}

TEST_F(ScrollInertiaTest, ATouchStopsTheCoast) {
    using engine::ui::ScrollView;
    ScrollView* scroll = ScrollView::create();
    scroll->setAnchorPoint(Vec2(0, 0));
    scroll->setContentSize(Size(100, 100));
    scroll->setInnerContainerSize(Size(100, 1000));
    scroll->setInnerContainerPosition(Vec2(0, -900));
    scene->addChild(scroll);
    flick(Vec2(0, 10), 5);
    for (int i = 0; i < 3; ++i) frame();
    const float caught = scroll->getInnerContainerPosition().y;
    EXPECT_GT(caught, -850);
    view->handleTouchBegin(2, 50, kHeight - 50);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(scroll->getInnerContainerPosition().y, caught);
    view->handleTouchEnd(2, 50, kHeight - 50);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(scroll->getInnerContainerPosition().y, caught);
}

// The extension's view: 100 x 100 onto a 100 x 1000 container, offsets from
// -900 (the container's bottom at the view's) up to 0, the same flick.
TEST_F(ScrollInertiaTest, ExtensionScrollViewCoastsAfterADrag) {
    using engine::extension::ScrollView;
    struct Case {
        const char* what;
        float startY;
        bool bounceable;
        int rest;
        float highest, endY;
    };
    const Case cases[] = {
        {"a flick carries on", -900, false, 0, -655, -655},
        {"a finger resting before it lets go stops it", -900, false, 10, -850, -850},
        {"not bounceable: the coast stops at the edge", -100, false, 0, 0, 0},
        {"bounceable: past the edge and back", -100, true, 0, 19, 0},
    };
    struct Counter : engine::extension::ScrollViewDelegate {
        int scrolls = 0;
        void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView* scroll = ScrollView::create(Size(100, 100));
        scroll->setContentSize(Size(100, 1000));
        scroll->setDirection(ScrollView::Direction::VERTICAL);
        scroll->setBounceable(c.bounceable);
        scroll->setContentOffset(Vec2(0, c.startY));
        Counter counter;
        scroll->setDelegate(&counter);
        scene->addChild(scroll);
        flick(Vec2(0, 10), 5, c.rest);
        const int atRelease = counter.scrolls;
        float highest = scroll->getContentOffset().y;
        for (int i = 0; i < 240; ++i) {
            frame();
            highest = std::max(highest, scroll->getContentOffset().y);
        }
        EXPECT_NEAR(highest, c.highest, 2);
        EXPECT_NEAR(scroll->getContentOffset().y, c.endY, 2);
        EXPECT_EQ(counter.scrolls > atRelease, c.rest == 0);
        EXPECT_FALSE(Director::getInstance()->getScheduler()->isUpdateScheduled(scroll));
        scroll->setDelegate(nullptr);
        scroll->removeFromParent();
    }
}

// A coast goes as far at 30 frames a second as at 144; speeds stay under the cap.
TEST(ScrollInertia, TheCoastGoesAsFarAtAnyFrameRate) {
    using engine::ui::ScrollInertia;
    struct Case {
        const char* what;
        Vec2 moved;   // in the one sampled frame of 1/60 s
        float distance;
    };
    const Case cases[] = {
        {"600 points a second", {0, 10}, (600 - ScrollInertia::kStopSpeed) / ScrollInertia::kDecay},
        {"the speed is capped", {0, 1000}, (ScrollInertia::kMaxSpeed - ScrollInertia::kStopSpeed) / ScrollInertia::kDecay},
        {"too slow to coast", {0, 0.1f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (float rate : {30.f, 60.f, 144.f}) {
            ScrollInertia inertia;
            inertia.startDrag();
            inertia.track(c.moved);
            inertia.sample(1 / 60.f);
            EXPECT_EQ(inertia.release(), c.distance > 0);
            float travelled = 0;
            for (int i = 0; i < 100000 && inertia.coasting(); ++i) travelled += inertia.step(1 / rate, false).y;
            // The last frame stops short of the exact curve's tail by under a frame's travel.
            EXPECT_NEAR(travelled, c.distance, c.distance * 0.02f + 0.5f) << rate << " frames a second";
        }
    }
}

}  // namespace
