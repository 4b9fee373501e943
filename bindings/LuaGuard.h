#pragma once
// Keeps C++ exceptions out of Lua frames.
//
//   return guarded(L, body);
//       runs the lua_CFunction body; a std::bad_alloc it throws becomes the Lua
//       error "not enough memory", any other std::exception a Lua error with its
//       text. Lua errors raised by body pass through untouched.
//   lua_pushcclosure(L, &guardedCall<&body>, n);
//       the same as a lua_CFunction of its own, with body called directly (a
//       method's quick path, where an indirect call is measurable).
//
// A C++ exception must never unwind through the interpreter (it is C and its
// frames would be skipped): every binding entry point that can throw runs
// under this guard. The guard itself builds nothing with a destructor, so the
// Lua error it raises leaves nothing behind.
#include <lua.hpp>

#include <exception>
#include <new>

namespace bindings {

namespace detail {

// What a caught exception leaves for the Lua error raised once it is gone.
struct CaughtException {
    bool outOfMemory;
    char what[200];  // written only when an exception other than bad_alloc was caught
};
void describeException(CaughtException* caught, const std::exception& e);
int raiseCaught(lua_State* L, const CaughtException& caught);

template <class Body>
[[gnu::always_inline]] inline int runGuarded(lua_State* L, Body body) {
    CaughtException caught;
    try {
        return body(L);
    } catch (const std::bad_alloc&) {
        caught.outOfMemory = true;
    } catch (const std::exception& e) {
        describeException(&caught, e);
    }
    // The exception object is gone by now: nothing is left to unwind.
    return raiseCaught(L, caught);
}

}  // namespace detail

int guarded(lua_State* L, lua_CFunction body);

template <lua_CFunction Body>
int guardedCall(lua_State* L) {
    return detail::runGuarded(L, [](lua_State* state) { return Body(state); });
}

// A closure calling function under the guard (function as its upvalue).
void pushGuardedFunction(lua_State* L, lua_CFunction function);

}  // namespace bindings
