// Rows the generator writes from the engine headers, called as scripts call
// them: default arguments as shorter forms, script functions as the engine's
// callbacks, and the errors of every row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "BindingTestSupport.h"
#include "bindings/LuaArguments.h"
#include "bindings/LuaModules.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/Node.h"
#include "support/TestSupport.h"
#include "engine/studio/timeline/ActionTimeline.h"

namespace {

using bindingtest::BindingStackTest;
using bindingtest::ChunkCase;
using bindingtest::LuaEngineBindingTest;

class GeneratedRowTest : public BindingStackTest {};

TEST_F(GeneratedRowTest, CallsAsDeclared) {
    runCases({
        {"prelude", "n = cc.Node:create() c = cc.Node:create()", "tolua.type(n)", "cc.Node"},
        // A default argument: the shorter form lets the engine fill it in.
        {"removeChild(child)", "n:addChild(c) n:removeChild(c)", "n:getChildrenCount()", "0"},
        {"removeChild(child, cleanup)", "n:addChild(c) n:removeChild(c, false)", "n:getChildrenCount()", "0"},
        {"number setter and getter", "n:setScaleX(2.5) n:setScaleY(-1)", "n:getScaleX() .. ' ' .. n:getScaleY()",
         "2.5 -1"},
        // Errors name the Lua method (count, self) or the binding function (argument).
        {"wrong count", "", "n:setScaleX()",
         "error: cc.Node:setScaleX has wrong number of arguments: 0, was expecting 1 \n"},
        {"unreadable argument", "", "n:setScaleX({})",
         "error: invalid arguments in function 'lua_engine_Node_setScaleX'"},
        {"self of another class", "", "cc.Node.setScaleX(cc.Director:getInstance(), 1)",
         "error: invalid 'self' in function 'cc.Node:setScaleX'"},
        {"nil self", "", "cc.Node.setScaleX(nil, 1)", "error: invalid 'self' in function 'cc.Node:setScaleX'"},
        {"self a subclass", "s = cc.Sprite:create() s:setScaleX(3)", "s:getScaleX()", "3"},
        // A class function takes no self: a wrong class table is not looked at.
        {"class function", "", "tolua.type(cc.Node.create(cc.Director))", "cc.Node"},
    });
}

// Class functions of a class with no objects, and rows whose engine state a
// later call reads back.
TEST_F(GeneratedRowTest, DeviceDirectorAndSceneRowsReachTheEngine) {
    runCases({
        {"the device's DPI", "", "type(cc.Device:getDPI())", "number"},
        {"keep the screen on", "cc.Device:setKeepScreenOn(true)", "cc.Device:isKeepScreenOn()", "true"},
        {"accelerometer interval", "cc.Device:setAccelerometerInterval(0.5)", "cc.Device:getAccelerometerInterval()",
         "0.5"},
        {"a device method takes no object", "", "cc.Device:getDPI(1)",
         "error: cc.Device:getDPI has wrong number of arguments: 1, was expecting 0 \n"},
        {"projection", "d = cc.Director:getInstance() d:setProjection(1)", "d:getProjection()", "1"},
        {"next delta zero", "d:setNextDeltaTimeZero(true)", "d:isNextDeltaTimeZero()", "true"},
        {"notification node", "d:setNotificationNode(cc.Node:create())", "tolua.type(d:getNotificationNode())",
         "cc.Node"},
        {"no notification node", "d:setNotificationNode(nil)", "d:getNotificationNode()", "nil"},
        {"scene of a size", "", "cc.Scene:createWithSize({width = 30, height = 40}):getContentSize().height", "40"},
        {"clipping without content", "cn = cc.ClippingNode:create()", "cn:hasContent()", "false"},
        {"clipping with content", "cn:addChild(cc.Node:create())", "cn:hasContent()", "true"},
    });
    engine::Device::setKeepScreenOn(false);
    engine::Director::getInstance()->setProjection(engine::Director::Projection::_2D);
    engine::Director::getInstance()->setNextDeltaTimeZero(false);
}

// Bytes cross as Lua strings, NULs and high bytes included.
TEST_F(GeneratedRowTest, BytesRoundTripThroughAFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("bytes.bin");
    lua_pushlstring(L, path.data(), path.size());
    lua_setglobal(L, "path");
    runCases({
        {"bytes with a NUL", "f = cc.FileUtils:getInstance() ok = f:writeDataToFile('a\\0b\\255', path)",
         "ok and #f:getDataFromFile(path)", "4"},
        {"read back as written", "", "f:getDataFromFile(path) == 'a\\0b\\255'", "true"},
        {"empty", "f:writeDataToFile('', path)", "#f:getDataFromFile(path)", "0"},
        {"a missing file reads empty", "", "#f:getDataFromFile(path .. '.none')", "0"},
        {"a number is not bytes", "", "f:writeDataToFile(5, path)",
         "error: invalid arguments in function 'lua_engine_FileUtils_writeDataToFile'"},
    });
}

// A list of objects: every entry from 1 up must be a live object of the class.
TEST_F(GeneratedRowTest, ListsOfObjectsRead) {
    ASSERT_EQ(run("n1 = cc.Node:create() n2 = cc.Sprite:create() d = cc.Director:getInstance()"), "");
    struct Case {
        const char* what;
        const char* table;
        bool reads;
        size_t count;
    } cases[] = {
        {"objects of the class and of a subclass", "{n1, n2, n1}", true, 3},
        {"empty", "{}", true, 0},
        {"an object of another class", "{n1, d}", false, 0},
        {"a number", "{n1, 5}", false, 0},
        {"not a table", "n1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.table).c_str()), 0);
        std::vector<engine::Node*> nodes;
        const int top = lua_gettop(L);
        EXPECT_EQ(bindings::readArgument(L, top, &nodes), c.reads);
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(nodes.size(), c.count);
        lua_pop(L, 1);
    }
    ASSERT_EQ(luaL_dostring(L, "return {n2, n1}, n1"), 0);
    std::vector<engine::Node*> nodes;
    ASSERT_TRUE(bindings::readArgument(L, lua_gettop(L) - 1, &nodes));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1], static_cast<engine::Ref*>(tolua_tousertype(L, -1, nullptr)));
    lua_pop(L, 2);
}

// Self is checked on every call, after metatables of its type were seen:
// a dead object of a type seen before is still refused.
TEST_F(GeneratedRowTest, SelfIsCheckedAfterItsTypeWasSeen) {
    engine::Node* node = engine::Node::create();
    node->retain();
    stack->pushObject(node, "cc.Node");
    lua_setglobal(L, "g");
    ASSERT_EQ(run("g:setScaleX(2) cc.Sprite:create():setScaleX(1)"), "");
    stack->removeScriptObjectByObject(node);
    EXPECT_EQ(eval("g:setScaleX(1)"), "error: invalid 'self' in function 'cc.Node:setScaleX'");
    EXPECT_EQ(node->getScaleX(), 2.f);
    node->release();
}

// A one-form row reads its numbers inline: it takes exactly what the shared
// number reader takes, with the same value.
TEST_F(GeneratedRowTest, InlineNumberReadMatchesTheReader) {
    ASSERT_EQ(run("n = cc.Node:create()"), "");
    const char* const values[] = {"0", "-0", "2.5", "-1e300", "0/0", "'3'", "' 0x10 '", "'0'", "'1e2'",
                                  "'nan'", "''", "'abc'", "true", "false", "nil", "{}", "n"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + value).c_str()), 0);
        double read = 0;
        const bool reads = bindings::readArgument(L, lua_gettop(L), &read);
        lua_pop(L, 1);
        ASSERT_EQ(run("n:setScaleX(7)"), "");
        const std::string result = run(std::string("n:setScaleX(") + value + ")");
        if (!reads) {
            EXPECT_TRUE(result.ends_with("invalid arguments in function 'lua_engine_Node_setScaleX'")) << result;
            continue;
        }
        EXPECT_EQ(result, "");
        lua_getglobal(L, "n");
        auto* node = static_cast<engine::Node*>(static_cast<engine::Ref*>(tolua_tousertype(L, -1, nullptr)));
        lua_pop(L, 1);
        const float expected = static_cast<float>(read);
        if (expected != expected) {
            EXPECT_NE(node->getScaleX(), node->getScaleX());
        } else {
            EXPECT_EQ(node->getScaleX(), expected);
        }
    }
}

// Counts the script functions the handler registry holds.
constexpr char kHandlerCount[] =
    "(function() local n = 0 for _ in pairs(debug.getregistry().toluafix_refid_function_mapping or {}) do "
    "n = n + 1 end return n end)()";

class GeneratedCallbackTest : public LuaEngineBindingTest {
protected:
    int handlers() { return std::stoi(eval(kHandlerCount)); }
};

// A script function given for a std::function: called with the engine's
// arguments, replaced and cleared as the engine's callback is, and released
// with the holder.
TEST_F(GeneratedCallbackTest, AScriptFunctionBecomesTheEnginesCallback) {
    ASSERT_EQ(run(R"(
        calls = {}
        dispatcher = cc.Director:getInstance():getEventDispatcher()
        listener = cc.EventListenerCustom:create("ping", function() end)
        dispatcher:addEventListenerWithFixedPriority(listener, 1)
    )"), "");
    const int base = handlers();
    struct Case {
        const char* what;
        const char* chunk;
        const char* calls;
        int held;  // handlers held beyond the base
    } cases[] = {
        {"a function", "listener:setCallback(function(e) calls[#calls + 1] = tolua.type(e) .. ' ' .. e:getEventName() end)",
         "cc.EventCustom ping", 1},
        {"replaced: the first is released", "listener:setCallback(function() calls[#calls + 1] = 'second' end)",
         "second", 1},
        {"nil clears it", "listener:setCallback(nil)", "", 0},
        {"an error in the function reaches the script's error report",
         "listener:setCallback(function() calls[#calls + 1] = 'before' error('boom') end)", "before", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(std::string("calls = {} ") + c.chunk + " dispatcher:dispatchCustomEvent('ping')"), "");
        EXPECT_EQ(eval("table.concat(calls, ',')"), c.calls);
        EXPECT_EQ(handlers() - base, c.held);
    }
    EXPECT_EQ(eval("listener:setCallback(5)"),
              "error: invalid arguments in function 'lua_engine_EventListenerCustom_setCallback'");
    ASSERT_EQ(run("listener:setCallback(function() end) dispatcher:removeEventListener(listener) listener = nil"), "");
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(run("collectgarbage()"), "");
    EXPECT_EQ(handlers(), base - 1);  // the listener's own handler from create went with it too
}

TEST_F(GeneratedCallbackTest, TimelineLastFrameFunctionLivesWithTheTimeline) {
    bindings::register_studio_module(L);
    auto* timeline = studio::timeline::ActionTimeline::create(2, 1.f, {});
    timeline->retain();
    stack->pushObject(timeline, "ccs.ActionTimeline");
    lua_setglobal(L, "timeline");
    const int base = handlers();
    ASSERT_EQ(run("ends = 0 timeline:setLastFrameCallFunc(function() ends = ends + 1 end)"), "");
    EXPECT_EQ(handlers(), base + 1);
    timeline->gotoFrameAndPlay(0, false);
    timeline->step(1.f);
    EXPECT_EQ(eval("ends"), "1");
    ASSERT_EQ(run("timeline = nil collectgarbage()"), "");
    timeline->release();
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(handlers(), base);
}

// Called from another thread, the script function runs on the main thread at
// the scheduler's next update; a copy dropped there is released the same way.
TEST_F(GeneratedCallbackTest, ACallFromAWorkerRunsOnTheMainThread) {
    ASSERT_EQ(run("got = {} f = function(n, s) got[#got + 1] = n .. s end"), "");
    const int base = handlers();
    lua_getglobal(L, "f");
    bindings::ScriptCallbackArgument<void(int, const std::string&)> argument;
    ASSERT_TRUE(bindings::readArgument(L, lua_gettop(L), &argument));
    std::function<void(int, const std::string&)> callback = argument;
    lua_pop(L, 1);
    EXPECT_EQ(handlers(), base + 1);
    std::thread worker([moved = std::move(callback)]() mutable {
        moved(7, "x");
        moved = nullptr;
    });
    worker.join();
    EXPECT_EQ(eval("#got"), "0");
    engine::Director::getInstance()->getScheduler()->update(0.f);
    EXPECT_EQ(eval("table.concat(got, ',')"), "7x");
    EXPECT_EQ(handlers(), base);
}

}  // namespace
