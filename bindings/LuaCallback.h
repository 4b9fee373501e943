#pragma once
// A script function given where an engine method takes a std::function.
//
// The argument is read as its stack slot only (a function, or nil for none),
// so that nothing with a destructor exists while the other arguments are read.
// When the call is made it becomes a std::function holding a handler id of the
// script engine's registry (scripting/ToluaFix.h): calling it pushes the
// arguments as results are pushed (bindings/LuaArguments.h), calls the script
// function and answers its result (a boolean or a whole number; the script's
// nil or false is false / 0). The handler id is released when the last copy of
// the std::function goes, so the holder (a timeline, a listener) keeps the
// script function alive exactly as long as it keeps the callback.
//
// Threads: the script function always runs on the thread that made the
// callback, the main thread. A call from another thread is handed over with
// Scheduler::performFunctionInEngineThread (a callback with a result answers
// its type's zero value there), and a copy dropped on another thread releases
// its handler on the main thread the same way.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

namespace bindings {

// The handler id of one script function, released on the main thread when the
// last callback holding it goes. It is called and released only while the
// script engine that made it runs (a handle that outlives it does nothing).
class ScriptFunctionHandle {
public:
    // Takes a new handler id for the function at index (an absolute index).
    ScriptFunctionHandle(lua_State* L, int index);
    ~ScriptFunctionHandle();
    ScriptFunctionHandle(const ScriptFunctionHandle&) = delete;
    ScriptFunctionHandle& operator=(const ScriptFunctionHandle&) = delete;

    bool onOwnThread() const { return std::this_thread::get_id() == _thread; }
    // The script's Lua state when the handler can be called (the script engine
    // that made it still runs); null otherwise.
    lua_State* state() const;
    // Calls the function with the argCount values on top of state()'s stack
    // (they are removed); its result as an int (see LuaStack).
    int call(int argCount) const;
    // Runs fn on the main thread during the scheduler's next update.
    static void handOver(std::function<void()> fn);

private:
    int _handler = 0;
    std::thread::id _thread;
    unsigned long _engineGeneration = 0;
    const void* _registry = nullptr;  // the registry table of the state holding the handler
};

template <class Signature>
struct ScriptCallbackArgument;

template <class R, class... A>
struct ScriptCallbackArgument<R(A...)> {
    lua_State* L = nullptr;
    int index = 0;  // 0: nil, no callback

    operator std::function<R(A...)>() const {
        if (index == 0) return {};
        auto handle = std::make_shared<const ScriptFunctionHandle>(L, index);
        return [handle](A... args) -> R { return callScript(handle, std::forward<A>(args)...); };
    }

    template <class... V>
    static R callScript(const std::shared_ptr<const ScriptFunctionHandle>& handle, V&&... args);
};

template <class T>
inline constexpr bool kScriptCallback = false;
template <class S>
inline constexpr bool kScriptCallback<ScriptCallbackArgument<S>> = true;

template <class S>
bool readArgument(lua_State* L, int index, ScriptCallbackArgument<S>* out) {
    const int type = lua_type(L, index);
    if (type != LUA_TFUNCTION && type != LUA_TNIL) return false;
    out->L = L;
    out->index = type == LUA_TFUNCTION ? index : 0;
    return true;
}

}  // namespace bindings
