#include "bindings/LuaGuard.h"

#include <cstdio>

namespace bindings {

namespace detail {

void describeException(CaughtException* caught, const std::exception& e) {
    caught->outOfMemory = false;
    std::snprintf(caught->what, sizeof caught->what, "%s", e.what());
}

int raiseCaught(lua_State* L, const CaughtException& caught) {
    if (caught.outOfMemory) return luaL_error(L, "not enough memory");
    return luaL_error(L, "%s", caught.what);
}

}  // namespace detail

int guarded(lua_State* L, lua_CFunction body) { return detail::runGuarded(L, body); }

namespace {

struct Function {
    lua_CFunction function;
};

int callUpvalue(lua_State* L) {
    const auto* held = static_cast<const Function*>(lua_touserdata(L, lua_upvalueindex(1)));
    return guarded(L, held->function);
}

}  // namespace

void pushGuardedFunction(lua_State* L, lua_CFunction function) {
    // A function pointer is kept in a small full userdata: a light userdata
    // holds only object pointers.
    auto* held = static_cast<Function*>(lua_newuserdata(L, sizeof(Function)));
    held->function = function;
    lua_pushcclosure(L, &callUpvalue, 1);
}

}  // namespace bindings
