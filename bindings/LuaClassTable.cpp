#include "bindings/LuaClassTable.h"

#include "bindings/LuaGenerated.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bindings/LuaGuard.h"

namespace bindings {

namespace {

// "cc.Node" -> table "cc", short name "Node". A name without a dot has no table.
struct SplitName {
    std::string table;
    std::string shortName;
};

SplitName splitLuaName(const char* luaName) {
    const char* dot = std::strrchr(luaName, '.');
    if (!dot) return {std::string(), luaName};
    return {std::string(luaName, dot), dot + 1};
}

// What a registered method's closure knows, in a full userdata of the Lua
// state (its one upvalue): plain values only, so it needs no collector. Class
// metatables live as long as the state, so a metatable once found to be of the
// row's Lua type (its own class or a subclass) stays so.
struct MethodDescriptor {
    const Method* row;
    const char* classLuaName;  // "cc.Node": a ClassEntry's name, alive for the process
    const void* selfMetatables[4];
};

// Stores the row under its name in the table at the top. A row of one form is
// the form's own function (MethodForm::call), any other dispatchMethod; both
// take the descriptor and the class's metatable (at classMetatable) as upvalues.
void pushMethod(lua_State* L, const Method& row, const char* classLuaName, int classMetatable) {
    lua_pushstring(L, row.name);
    auto* descriptor = static_cast<MethodDescriptor*>(lua_newuserdata(L, sizeof(MethodDescriptor)));
    *descriptor = MethodDescriptor{&row, classLuaName, {}};
    lua_pushvalue(L, classMetatable);
    const lua_CFunction function = row.forms.size() == 1 && row.forms[0].call ? row.forms[0].call : &dispatchMethod;
    lua_pushcclosure(L, function, 2);
    lua_rawset(L, -3);
}

// A hand-written row takes the forms of the generated row of its name after its
// own: the hand forms keep their precedence, and the forms the engine declares
// beyond them (an overload the hand row never knew) still reach scripts. The
// merged rows are made once per row pair and kept for the process.
// The count a merged row's wrong-count error names: that of the hand row's last
// form, as the hand row's own texts give it.
std::map<const Method*, int>& reportedCounts() {
    static std::map<const Method*, int> counts;
    return counts;
}

const Method& withGeneratedForms(const Method& hand, std::span<const Method> generated) {
    const Method* match = nullptr;
    for (const Method& row : generated) {
        if (std::strcmp(row.name, hand.name) == 0) match = &row;
    }
    if (!match) return hand;
    static std::map<const Method*, Method> merged;
    auto it = merged.find(&hand);
    if (it == merged.end()) {
        Method both{hand.name, hand.forms};
        both.forms.insert(both.forms.end(), match->forms.begin(), match->forms.end());
        it = merged.emplace(&hand, std::move(both)).first;
        if (!hand.forms.empty()) reportedCounts()[&it->second] = hand.forms.back().maxArgc;
    }
    return it->second;
}

void registerEntry(lua_State* L, const ClassEntry& entry) {
    const SplitName name = splitLuaName(entry.luaName);
    const bool inTable = !name.table.empty();
    if (inTable) {
        tolua_module(L, name.table.c_str(), 0);
        tolua_beginmodule(L, name.table.c_str());
    }
    entry.registerClass(L, name.shortName.c_str(), entry.luaName, entry.baseLuaName, entry.collector);
    const std::span<const Method> generated = generatedMethods(entry.luaName);
    if (!entry.methods.empty() || !generated.empty()) {
        tolua_beginmodule(L, name.shortName.c_str());
        luaL_getmetatable(L, entry.luaName);
        const int classMetatable = lua_gettop(L);
        lua_pushvalue(L, -2);
        // Generated rows first: a hand-written row of the same name replaces its generated one.
        for (const Method& row : generated) pushMethod(L, row, entry.luaName, classMetatable);
        for (const Method& row : entry.methods) {
            pushMethod(L, withGeneratedForms(row, generated), entry.luaName, classMetatable);
        }
        lua_pop(L, 2);
        tolua_endmodule(L);
    }
    if (inTable) tolua_endmodule(L);
}

}  // namespace

int registerClassTable(lua_State* L, std::span<const ClassEntry> classes) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    for (const ClassEntry& entry : classes) registerEntry(L, entry);
    tolua_endmodule(L);
    return 1;
}

namespace {

// A subclass that declares a method again (an override, or a new form) has a
// row of its own that hides the base class's row of that name, forms the base
// takes among them (a Size, and the base's width and height). When no form of
// the class's row takes a method call's arguments, the first base up the
// class's chain with a function of that name gets the call. Class functions
// never fall back: a base's create would make the base, not the class.
// Pushes the results and answers their count, or -1 when no base has one.
int callInherited(lua_State* L, const char* method, const char* classLuaName) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return -1;
    lua_getfield(L, LUA_REGISTRYINDEX, classLuaName);
    if (!lua_istable(L, -1) || !lua_getmetatable(L, -1)) {
        lua_pop(L, 1);
        return -1;
    }
    lua_remove(L, -2);
    // Up to 64 bases: the chain is the class tables' metatables.
    for (int depth = 0; depth < 64 && lua_istable(L, -1); ++depth) {
        lua_pushstring(L, method);
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1)) {
            lua_remove(L, -2);
            lua_insert(L, 1);
            lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
            return lua_gettop(L);
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
    }
    lua_pop(L, 1);
    return -1;
}

// Whether the descriptor has found metatable to be of its Lua type before.
bool knowsMetatable(const MethodDescriptor& descriptor, const void* metatable) {
    for (const void* known : descriptor.selfMetatables) {
        if (known == metatable) return true;
        if (!known) break;
    }
    return false;
}

// Whether the value at index 1 is a userdata of the descriptor's Lua type: its
// metatable compared with the class's and those seen before, else tolua++'s
// test (remembered when it passes and a slot is free).
bool selfIsOfType(lua_State* L, MethodDescriptor* descriptor) {
    if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1)) return false;
    const bool classMetatable = lua_rawequal(L, -1, lua_upvalueindex(2)) != 0;
    const void* metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    if (classMetatable || knowsMetatable(*descriptor, metatable)) return true;
    tolua_Error err;
    if (!tolua_isusertype(L, 1, descriptor->classLuaName, 0, &err)) return false;
    for (const void*& slot : descriptor->selfMetatables) {
        if (!slot) {
            slot = metatable;
            break;
        }
    }
    return true;
}

// The names of the error texts, made only when an error is raised: "cc.Node:addChild"
// and "lua_engine_Node_addChild". Fixed buffers: nothing to destroy before the raise.
void methodLuaName(const MethodDescriptor& d, char* out, std::size_t size) {
    std::snprintf(out, size, "%s:%s", d.classLuaName, d.row->name);
}
void bindingName(const MethodDescriptor& d, char* out, std::size_t size) {
    const char* dot = std::strrchr(d.classLuaName, '.');
    std::snprintf(out, size, "lua_engine_%s_%s", dot ? dot + 1 : d.classLuaName, d.row->name);
}

// No C++ object with a destructor is alive here when an error is raised: the
// forms keep their temporaries inside invoke, which has returned by then.
int dispatchToForms(lua_State* L) {
    auto* descriptor = static_cast<MethodDescriptor*>(lua_touserdata(L, lua_upvalueindex(1)));
    const Method* row = descriptor->row;
    const int argc = lua_gettop(L) - 1;
    char name[256];

    int expected = 0;
    bool countFits = false;
    bool selfRead = false;
    void* self = nullptr;
    for (const bool exact : {true, false}) {
        for (const MethodForm& form : row->forms) {
            expected = form.maxArgc;
            if (!form.takes(argc)) continue;
            countFits = true;
            void* formSelf = nullptr;
            if (!form.classFunction) {
                if (!selfRead) {
                    self = selfIsOfType(L, descriptor) ? detail::storedAddress(L, 1) : nullptr;
                    if (!self) {
                        methodLuaName(*descriptor, name, sizeof name);
                        return luaL_error(L, "invalid 'self' in function '%s'", name);
                    }
                    selfRead = true;
                }
                formSelf = self;
            }
            const int results = form.invoke(L, formSelf, argc, exact);
            if (results >= 0) return results;
        }
        if (!countFits) break;
    }
    const int inherited = callInherited(L, row->name, descriptor->classLuaName);
    if (inherited >= 0) return inherited;
    if (!countFits) {
        auto reported = reportedCounts().find(row);
        if (reported != reportedCounts().end()) expected = reported->second;
        methodLuaName(*descriptor, name, sizeof name);
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", name, argc, expected);
    }
    bindingName(*descriptor, name, sizeof name);
    return luaL_error(L, "invalid arguments in function '%s'", name);
}

}  // namespace

int dispatchMethod(lua_State* L) { return guarded(L, &dispatchToForms); }

bool selfMetatableKnown(lua_State* L, const void* metatable) {
    return knowsMetatable(*static_cast<const MethodDescriptor*>(lua_touserdata(L, lua_upvalueindex(1))), metatable);
}

void addClassFunctions(lua_State* L, const char* luaName, std::span<const ClassFunction> functions) {
    if (!L) return;
    lua_pushstring(L, luaName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        for (const ClassFunction& entry : functions) {
            lua_pushstring(L, entry.name);
            pushGuardedFunction(L, entry.function);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}

}  // namespace bindings
