// Custom events: listener order, changes during a dispatch, stopping, enabling.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/EventDispatcher.h"
#include "engine/scene/Node.h"

using engine::EventCustom;
using engine::EventDispatcher;
using engine::EventListenerCustom;

namespace {

struct EventDispatcherTest : ::testing::Test {
    EventDispatcher* dispatcher = new EventDispatcher;
    std::vector<std::string> calls;
    ~EventDispatcherTest() override {
        dispatcher->release();
        engine::AutoreleasePool::getInstance()->clear();
    }
    EventListenerCustom* add(const std::string& event, const std::string& label) {
        return dispatcher->addCustomEventListener(event, [this, label](EventCustom*) { calls.push_back(label); });
    }
};

TEST_F(EventDispatcherTest, ListenersOfTheNameRunInTheOrderAdded) {
    add("go", "first");
    add("other", "other");
    add("go", "second");
    int payload = 7;
    void* seen = nullptr;
    dispatcher->addCustomEventListener("go", [&](EventCustom* e) { seen = e->getUserData(); });
    dispatcher->dispatchCustomEvent("go", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(seen, &payload);
}

TEST_F(EventDispatcherTest, ListenerAddedDuringADispatchWaitsForTheNext) {
    dispatcher->addCustomEventListener("go", [this](EventCustom*) {
        calls.push_back("adder");
        if (calls.size() == 1) add("go", "added");
    });
    dispatcher->dispatchCustomEvent("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    dispatcher->dispatchCustomEvent("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "adder", "added"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringADispatchIsNotCalledAgain) {
    EventListenerCustom* victim = nullptr;
    EventListenerCustom* self = nullptr;
    self = dispatcher->addCustomEventListener("go", [&](EventCustom*) {
        calls.push_back("remover");
        dispatcher->removeEventListener(victim);
        dispatcher->removeEventListener(self);   // removing the running listener is safe
    });
    victim = add("go", "victim");
    engine::AutoreleasePool::getInstance()->clear();   // only the dispatcher holds them now
    dispatcher->dispatchCustomEvent("go");
    dispatcher->dispatchCustomEvent("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
}

TEST_F(EventDispatcherTest, StopPropagationAndEnabling) {
    dispatcher->addCustomEventListener("go", [this](EventCustom* e) {
        calls.push_back("stopper");
        e->stopPropagation();
    });
    add("go", "after");
    dispatcher->dispatchCustomEvent("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"stopper"}));

    calls.clear();
    dispatcher->removeCustomEventListeners("go");
    EventListenerCustom* muted = add("go", "muted");
    add("go", "live");
    muted->setEnabled(false);
    dispatcher->dispatchCustomEvent("go");
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"live"}));
}

// Listeners owned by a node are held with it (and with an ancestor when the
// hold is recursive), fixed priorities can change, and a type's listeners
// can all go at once.
TEST_F(EventDispatcherTest, HeldTargetsNewPrioritiesAndRemovalByType) {
    engine::Node* parent = engine::Node::create();
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    const auto listener = [this](const char* label) {
        return EventListenerCustom::create("go", [this, label](EventCustom*) { calls.push_back(label); });
    };
    EventListenerCustom* c = listener("c");
    dispatcher->addEventListenerWithFixedPriority(listener("a"), 1, parent);
    dispatcher->addEventListenerWithFixedPriority(listener("b"), 2, child);
    dispatcher->addEventListenerWithFixedPriority(c, 3);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> calls;
    } steps[] = {
        {"all", [] {}, {"a", "b", "c"}},
        {"the parent held alone", [&] { dispatcher->pauseEventListenersForTarget(parent); }, {"b", "c"}},
        {"resumed", [&] { dispatcher->resumeEventListenersForTarget(parent); }, {"a", "b", "c"}},
        {"held with its descendants", [&] { dispatcher->pauseEventListenersForTarget(parent, true); }, {"c"}},
        {"the child let go", [&] { dispatcher->resumeEventListenersForTarget(child); }, {"b", "c"}},
        {"c moved first", [&] {
             dispatcher->resumeEventListenersForTarget(parent, true);
             dispatcher->setPriority(c, -1);
         }, {"c", "a", "b"}},
        {"priority 0 refused", [&] { dispatcher->setPriority(c, 0); }, {"c", "a", "b"}},
        {"the custom listeners removed", [&] {
             dispatcher->removeEventListenersForType(engine::EventListener::Type::CUSTOM);
         }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        calls.clear();
        step.act();
        dispatcher->dispatchCustomEvent("go");
        EXPECT_EQ(calls, step.calls);
    }
}

// The current target is the node of the listener hearing the event, for the
// listener's call only.
TEST_F(EventDispatcherTest, CurrentTargetIsTheHearingListenersNode) {
    engine::Node* node = engine::Node::create();
    node->onEnter();   // scene-graph listeners hear only for running nodes
    engine::Node* seen[2] = {node, node};
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("go", [&](EventCustom* e) { seen[0] = e->getCurrentTarget(); }), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("go", [&](EventCustom* e) { seen[1] = e->getCurrentTarget(); }), node);
    EventCustom event("go");
    EXPECT_EQ(event.getCurrentTarget(), nullptr);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(seen[0], nullptr) << "a fixed-priority listener has no node";
    EXPECT_EQ(seen[1], node);
    EXPECT_EQ(event.getCurrentTarget(), nullptr) << "none once the dispatch is over";
    node->onExit();
    dispatcher->removeEventListenersForTarget(node);
}

TEST_F(EventDispatcherTest, DispatcherKeepsItsListenersAlive) {
    EventListenerCustom* listener = add("go", "x");
    EXPECT_TRUE(listener->isRegistered());
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->retain();
    dispatcher->removeAllEventListeners();
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    dispatcher->addEventListener(listener);
    dispatcher->addEventListener(listener);   // a second add is refused
    dispatcher->dispatchCustomEvent("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"x"}));
    listener->release();
}

}  // namespace
