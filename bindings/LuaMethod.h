#pragma once
// Script methods derived from C++ signatures.
//
// A form is one callable shape of a script method, made from a function known at
// compile time:
//     method<&Node::removeFromParent>()        member function; self is argument 1
//     method<&Node::addChild, 0, -1>()         the same with defaults for its last
//                                              parameters: takes 1 to 3 arguments
//     method<&renamedCall>()                   free function whose first parameter is
//                                              the self pointer
//     methodOf<Sprite, &BlendProtocol::getBlendFunc>()
//                                              a member of a base that is not the
//                                              object's first base, bound through the
//                                              row's class
//     classFunction<&Director::getInstance>()  static or free function, no self
//     classFunction<&Label::create, kEmpty>()  with defaults too (a text default
//                                              is a named constant char array)
// Defaults are values of the parameters' own types (or convertible to them),
// given for the last parameters in order; a number that is not a whole one is
// given as the address of a named constant (template arguments of floating type
// are beyond some of our compilers). Its script arguments are the
// parameters after self, read from stack index 2 on by bindings::readArgument;
// its result is pushed by bindings::pushResult (none for void). See
// bindings/LuaArguments.h for the types understood.
//
// A Method row names any number of forms. When called, the count is the stack
// size less one (self, or the class table for class functions). The forms taking
// that count are tried in order twice: first with exact Lua types only (a number
// for a number, a live object for an object, never nil; see argumentIsExact),
// then with the readers' conversions (numeric strings, nil as a null object);
// the first whose arguments all read is called.
//
// Self: engine objects are read through their Ref address and cast to the
// form's class, which is right also for classes with two bases. A member of a
// non-Ref base marked as a second base (isSecondBase) does not compile with
// method<>: bind it with methodOf<Class, ...>.
//
// Errors (Lua errors, raised after every C++ temporary of the call is gone):
//   no form takes the count   "%s has wrong number of arguments: %d, was expecting %d \n"
//                             with "cc.Node:addChild", the count and the largest
//                             count of the row's last form
//   no form could read them   "invalid arguments in function 'lua_engine_Node_addChild'"
//                             (also for a dead object given as an argument)
//   self not of the row's Lua "invalid 'self' in function 'cc.Node:addChild'"
//   type, or a dead object
//   self a userdata cast to   the invalid-arguments error: a form takes self
//   a type it is not          only when the object's own class is its class
#include <lua.hpp>

#include <cstddef>
#include <vector>
#include <tuple>
#include <type_traits>
#include <utility>

#include "bindings/LuaArguments.h"
#include "bindings/LuaGuard.h"
#include "engine/renderer/RenderRecords.h"

namespace bindings {

struct MethodForm {
    int minArgc = -1;            // script arguments besides self: minArgc..maxArgc
    int maxArgc = -1;
    bool classFunction = false;  // no self
    // Reads the argc arguments (exact: Lua types must match without conversion),
    // calls, pushes the result: the count of results, or -1 when an argument
    // could not be read (nothing pushed, the stack unchanged).
    int (*invoke)(lua_State* L, void* self, int argc, bool exact) = nullptr;
    // The whole script function of a row made of this form alone: the same
    // checks, errors and results as dispatchMethod, without the form search.
    lua_CFunction call = nullptr;

    bool takes(int argc) const { return argc >= minArgc && argc <= maxArgc; }
};

struct Method {
    const char* name;               // the Lua method name ("addChild")
    std::vector<MethodForm> forms;  // tried in order
};

// The lua_CFunction behind every registered method of more than one form (and
// the full path of a one-form row's own function, MethodForm::call). Its
// upvalues (bindings/LuaClassTable.cpp): 1 the method's descriptor (the row,
// the Lua type of self, the metatables already found to be of that type), 2
// the metatable of the row's class.
int dispatchMethod(lua_State* L);
// Whether the method being called (upvalue 1) has found metatable to be of
// its class: that of a subclass met before.
bool selfMetatableKnown(lua_State* L, const void* metatable);

// Non-Ref bases that engine classes take as a second base: their members are
// bound through the object's class (methodOf), never by a cast from the
// stored address.
template <class T>
inline constexpr bool isSecondBase = false;
template <>
inline constexpr bool isSecondBase<engine::BlendProtocol> = true;

namespace detail {

template <class F>
struct Signature;

// Member functions: self is the class. call takes self as the class already
// (invoke turns the stored address into it once).
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
    using Result = R;
    using Self = C;
    using Args = std::tuple<A...>;
    template <auto F, class... V>
    static R call(C* self, V&&... args) {
        return (self->*F)(std::forward<V>(args)...);
    }
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {
    template <auto F, class... V>
    static R call(C* self, V&&... args) {
        return (static_cast<const C*>(self)->*F)(std::forward<V>(args)...);
    }
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...) const> {};

// Free functions with no self.
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Self = void;
    using Args = std::tuple<A...>;
    template <auto F, class... V>
    static R call(void*, V&&... args) {
        return F(std::forward<V>(args)...);
    }
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};

// Free functions whose first parameter is self.
template <class F>
struct SelfFirst;
template <class R, class C, class... A>
struct SelfFirst<R (*)(C*, A...)> {
    using Result = R;
    using Self = C;
    using Args = std::tuple<A...>;
    template <auto F, class... V>
    static R call(C* self, V&&... args) {
        return F(self, std::forward<V>(args)...);
    }
};

// A default as the stored type of its parameter ("" for a text parameter).
template <class T, class V>
T defaultValue(const V& value) {
    if constexpr (std::is_same_v<T, TextArgument>) {
        TextArgument text;
        text.data = value;
        text.size = std::char_traits<char>::length(value);
        return text;
    } else if constexpr (std::is_pointer_v<V>) {
        return static_cast<T>(*value);
    } else {
        return static_cast<T>(value);
    }
}

// A member of a base reached through the row's class Bound.
template <class Bound, class S>
struct BoundSelf : S {
    using Self = Bound;
    template <auto F, class... V>
    static typename S::Result call(Bound* object, V&&... args) {
        typename S::Self* base = object;
        return S::template call<F>(base, std::forward<V>(args)...);
    }
};

template <class T>
using Stored = typename ArgumentStorage<T>::type;

template <class T>
inline bool readOne(lua_State* L, int index, T* out, bool exact) {
    if constexpr (kNumberArgument<T>) {
        // The reader's rule (luaconv_read_number, then numberAs) without its
        // calls: lua_tonumber gives 0 for anything that is not a number or a
        // numeric text, so only a 0 needs a second look.
        lua_Number value;
        if (exact) {
            if (lua_type(L, index) != LUA_TNUMBER) return false;
            value = lua_tonumber(L, index);
        } else {
            value = lua_tonumber(L, index);
            if (value == 0 && !lua_isnumber(L, index)) return false;
        }
        *out = numberAs<T>(value);
        return true;
    } else {
        if (exact && !argumentIsExact<T>(L, index)) return false;
        return readArgument(L, index, out);
    }
}

template <auto F, class S, auto... D, std::size_t... I>
int invoke(lua_State* L, void* stored, int argc, bool exact, std::index_sequence<I...>) {
    (void)L;
    (void)argc;
    (void)exact;
    using Args = typename S::Args;
    using Self = typename S::Self;
    constexpr std::size_t count = sizeof...(I);
    constexpr std::size_t firstDefault = count - sizeof...(D);
    static_assert((std::is_trivially_destructible_v<Stored<std::tuple_element_t<I, Args>>> && ...),
                  "argument storage must not need destruction: reads may raise Lua errors");
    // Self is judged by the object's own class, not by the Lua type it carries.
    std::add_pointer_t<Self> self = nullptr;
    if constexpr (!std::is_void_v<Self>) {
        self = objectFromUserdata<Self>(stored);
        if (!self) return -1;
    } else {
        (void)stored;
    }
    std::tuple<Stored<std::tuple_element_t<I, Args>>...> values{};
    [&]<std::size_t... J>(std::index_sequence<J...>) {
        ((std::get<firstDefault + J>(values) = defaultValue<Stored<std::tuple_element_t<firstDefault + J, Args>>>(D)),
         ...);
    }(std::make_index_sequence<sizeof...(D)>{});
    if (!((static_cast<int>(I) >= argc || readOne(L, static_cast<int>(2 + I), &std::get<I>(values), exact)) && ...)) {
        return -1;
    }
    using R = typename S::Result;
    if constexpr (std::is_void_v<R>) {
        S::template call<F>(self, std::get<I>(values)...);
        return 0;
    } else {
        return pushResult(L, S::template call<F>(self, std::get<I>(values)...));
    }
}

template <auto F, class S, auto... D>
[[gnu::noinline]] int invokeForm(lua_State* L, void* self, int argc, bool exact) {
    return invoke<F, S, D...>(L, self, argc, exact, std::make_index_sequence<std::tuple_size_v<typename S::Args>>{});
}

// The address stored in the full userdata at index (the caller has checked its
// type): null for a dead object.
inline void* storedAddress(lua_State* L, int index) { return *static_cast<void**>(lua_touserdata(L, index)); }

// Self's stored address when argument 1 is a full userdata carrying the
// metatable of the row's class (upvalue 2) or one the method has already found
// to be of a subclass; null otherwise, the full path then judging self.
[[gnu::always_inline]] inline void* quickSelf(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1)) return nullptr;
    const bool known = lua_rawequal(L, -1, lua_upvalueindex(2)) || selfMetatableKnown(L, lua_topointer(L, -1));
    lua_settop(L, -2);
    return known ? storedAddress(L, 1) : nullptr;
}

// A row of this one form as a script function of its own: the count, self and
// the arguments (read with conversions: with one form the exact pass changes
// nothing) checked as the full path checks them, without its form search. Any
// call it does not answer goes to the full path (dispatchMethod), which
// answers it again or raises its error.
template <auto F, class S, auto... D>
[[gnu::always_inline]] inline int quickCall(lua_State* L) {
    constexpr int count = static_cast<int>(std::tuple_size_v<typename S::Args>);
    constexpr int least = count - static_cast<int>(sizeof...(D));
    const int argc = lua_gettop(L) - 1;
    if (argc >= least && argc <= count) {
        void* self = nullptr;
        if constexpr (!std::is_void_v<typename S::Self>) self = quickSelf(L);
        if (self || std::is_void_v<typename S::Self>) {
            const int results = invokeForm<F, S, D...>(L, self, argc, false);
            if (results >= 0) return results;
        }
    }
    return dispatchMethod(L);
}

template <auto F, class S, auto... D>
constexpr MethodForm makeForm(bool classFunction) {
    constexpr int count = static_cast<int>(std::tuple_size_v<typename S::Args>);
    static_assert(sizeof...(D) <= static_cast<std::size_t>(count), "more defaults than parameters");
    return MethodForm{count - static_cast<int>(sizeof...(D)), count, classFunction, &invokeForm<F, S, D...>,
                      &guardedCall<&quickCall<F, S, D...>>};
}

}  // namespace detail

// An instance method: a member function, or a free function taking self first;
// D are the defaults of its last parameters.
template <auto F, auto... D>
constexpr MethodForm method() {
    using Fn = decltype(F);
    if constexpr (std::is_member_function_pointer_v<Fn>) {
        static_assert(!isSecondBase<typename detail::Signature<Fn>::Self>,
                      "a member of a second base: bind it with methodOf<Class, member>()");
        return detail::makeForm<F, detail::Signature<Fn>, D...>(false);
    } else {
        return detail::makeForm<F, detail::SelfFirst<Fn>, D...>(false);
    }
}

// A member function of a base of Class, called on the object read as Class.
template <class Class, auto F, auto... D>
constexpr MethodForm methodOf() {
    using S = detail::Signature<decltype(F)>;
    static_assert(std::is_base_of_v<typename S::Self, Class>, "the member must belong to Class or a base");
    return detail::makeForm<F, detail::BoundSelf<Class, S>, D...>(false);
}

// A class function: a static member or free function; no self.
template <auto F, auto... D>
constexpr MethodForm classFunction() {
    static_assert(std::is_void_v<typename detail::Signature<decltype(F)>::Self>,
                  "a class function is a static member or a free function");
    return detail::makeForm<F, detail::Signature<decltype(F)>, D...>(true);
}

// One overload of an overloaded member function, picked by its signature:
//     method<overload<void(float, float)>(&Node::setPosition)>()
template <class Sig, class C>
constexpr auto overload(Sig C::*member) {
    return member;
}

}  // namespace bindings
