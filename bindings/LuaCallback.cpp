#include "bindings/LuaCallback.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/script/ScriptEngineManager.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ToluaFix.h"

namespace bindings {

namespace {

const void* registryOf(lua_State* L) { return lua_topointer(L, LUA_REGISTRYINDEX); }

// The Lua engine of the process when it is still the one of generation and its
// state is the one whose registry holds the handler.
engine::LuaEngine* luaEngineOf(unsigned long generation, const void* registry) {
    if (engine::ScriptEngineManager::engineGeneration() != generation) return nullptr;
    auto* luaEngine = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
    if (!luaEngine || !luaEngine->getLuaStack()) return nullptr;
    if (registryOf(luaEngine->getLuaStack()->getLuaState()) != registry) return nullptr;
    return luaEngine;
}

}  // namespace

ScriptFunctionHandle::ScriptFunctionHandle(lua_State* L, int index)
    : _handler(toluafix_refFunction(L, index, 0)),
      _thread(std::this_thread::get_id()),
      _engineGeneration(engine::ScriptEngineManager::engineGeneration()),
      _registry(registryOf(L)) {}

ScriptFunctionHandle::~ScriptFunctionHandle() {
    if (_handler == 0) return;
    const int handler = _handler;
    const unsigned long generation = _engineGeneration;
    const void* registry = _registry;
    auto release = [handler, generation, registry] {
        if (engine::LuaEngine* luaEngine = luaEngineOf(generation, registry)) luaEngine->removeScriptHandler(handler);
    };
    if (onOwnThread()) {
        release();
    } else {
        handOver(release);
    }
}

lua_State* ScriptFunctionHandle::state() const {
    engine::LuaEngine* luaEngine = _handler != 0 ? luaEngineOf(_engineGeneration, _registry) : nullptr;
    if (!luaEngine) return nullptr;
    return luaEngine->getLuaStack()->getLuaState();
}

int ScriptFunctionHandle::call(int argCount) const {
    engine::LuaEngine* luaEngine = luaEngineOf(_engineGeneration, _registry);
    return luaEngine->getLuaStack()->executeFunctionByHandler(_handler, argCount);
}

void ScriptFunctionHandle::handOver(std::function<void()> fn) {
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(std::move(fn));
}

}  // namespace bindings
