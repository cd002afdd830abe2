// Dispatch by name. A class declares its members once, in a table built from member-function
// pointers; the binder converts Variant arguments to the declared parameter types, fills optional
// arguments from their defaults, writes by-reference arguments back and wraps the result.
//
//   const DispatchTable& KxError::dispatchTable() const {
//       static const DispatchTable table = Dispatch<KxError>()
//           .prop("Number", &KxError::Number, &KxError::setNumber)
//           .method("GetErrorMsg", &KxError::GetErrorMsg, {Variant::missing()})
//           .build();
//       return table;
//   }
//
// Parameter types the binder understands: Variant (by value, or Variant& for by reference),
// short, int, unsigned char, float, double, bool, Currency, Date, Decimal, std::string,
// ObjectPtr, std::shared_ptr<I> for an interface I, a non-const reference to any of these
// (by reference: converted in, written back out), and ParamArray as the last parameter.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/com/Object.h"
#include "Platform/com/Vb.h"

namespace kx {

// The rest of a call's arguments, as VB's ParamArray receives them: by-reference elements stay
// references to the caller's variables.
struct ParamArray {
    VariantList items;
};

// The type mismatch (13) of one argument of a call by name, with its position (1-based): the caller
// that made the call can say which argument it was. Number, source and description stay the platform's.
class ArgumentTypeError : public ComError {
public:
    ArgumentTypeError(const ComError& e, std::size_t position) : ComError(e), position_(position) {}
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

// What a row's C++ function takes and gives, for the tools that describe a table (the class
// reference): the types as the binder binds them (const and references removed), which arguments are
// written back, how many trailing ones may be left out. Not used by calls.
struct Signature {
    struct Argument {
        const std::type_info* type = nullptr;
        bool byRef = false;
    };
    const std::type_info* owner = nullptr;   // the class that declares the function; none for a row a class
                                             // builds itself (a record's property), which has no declaration
    const std::type_info* result = nullptr;  // void for none; null when the row was added undescribed
    std::vector<Argument> arguments;         // a ParamArray, last, takes the rest
    std::size_t optional = 0;                // trailing arguments that may be left out

    bool described() const { return result != nullptr; }
    // A row a class builds itself: a property of type T, read (no arguments) or written (one).
    template <class T>
    static Signature property(bool write) {
        Signature s;
        s.result = write ? &typeid(void) : &typeid(T);
        if (write) s.arguments.push_back({&typeid(T), false});
        return s;
    }
};

class DispatchTable {
public:
    using Thunk = std::function<Variant(Object&, VariantList&)>;
    struct Member {
        std::string name;
        Thunk get, let, set, call;
        Signature getSignature, letSignature, setSignature, callSignature;

        const Signature& signature(InvokeKind kind) const;
    };

    Variant invoke(Object& self, std::string_view name, InvokeKind kind, VariantList& args) const;
    const Member* find(std::string_view name) const;
    std::vector<std::string> memberNames() const;
    const std::string& defaultMember() const { return defaultMember_; }

    void add(InvokeKind kind, const std::string& name, Thunk thunk, Signature signature = {});
    void setDefaultMember(std::string name) { defaultMember_ = std::move(name); }
    void merge(const DispatchTable& base);

private:
    std::vector<Member> members_;
    std::string defaultMember_;
};

namespace dispatch_detail {

template <class T>
struct is_shared_ptr : std::false_type {};
template <class T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {};

// Converts an argument to a parameter type; a conversion failure of the argument is a type mismatch.
template <class T>
T convert(const Variant& v) {
    try {
        if constexpr (std::is_same_v<T, Variant>) return v.deref();
        else if constexpr (std::is_same_v<T, short>) return vb::CInt(v);
        else if constexpr (std::is_same_v<T, int>) return vb::CLng(v);
        else if constexpr (std::is_same_v<T, unsigned char>) return vb::CByte(v);
        else if constexpr (std::is_same_v<T, float>) return vb::CSng(v);
        else if constexpr (std::is_same_v<T, double>) return vb::CDbl(v);
        else if constexpr (std::is_same_v<T, bool>) return vb::CBool(v);
        else if constexpr (std::is_same_v<T, Currency>) return vb::CCur(v);
        else if constexpr (std::is_same_v<T, Date>) return vb::CDate(v);
        else if constexpr (std::is_same_v<T, Decimal>) return vb::CDec(v);
        else if constexpr (std::is_same_v<T, std::string>) return vb::CStr(v);
        else if constexpr (is_shared_ptr<T>::value) {
            if (v.isEmpty()) return nullptr;
            return objectAs<typename T::element_type>(v);
        } else static_assert(sizeof(T) == 0, "parameter type not supported by dispatch");
    } catch (const ComError& e) {
        if (e.number() == vbErrInvalidUseOfNull)
            raiseVbError(vbErrTypeMismatch);  // Null where a typed argument is expected
        throw;
    }
}

// How one parameter of declared type P is bound to its argument slot.
template <class P>
struct Binder {
    using T = std::remove_cvref_t<P>;
    static constexpr bool byRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
    using Storage = std::conditional_t<byRef && std::is_same_v<T, Variant>, Variant*, T>;

    static Storage bind(Variant& slot, std::size_t index) {
        if constexpr (byRef && std::is_same_v<T, Variant>) return slot.isByRef() ? slot.refTarget() : &slot;
        else {
            try {
                return convert<T>(slot);
            } catch (const ComError& e) {
                if (e.number() != vbErrTypeMismatch) throw;
                throw ArgumentTypeError(e, index + 1);
            }
        }
    }
    static P pass(Storage& s) {
        if constexpr (byRef && std::is_same_v<T, Variant>) return *s;
        else return static_cast<P>(s);
    }
    static void writeBack(Variant& slot, Storage& s) {
        if constexpr (byRef && !std::is_same_v<T, Variant>) {
            if (slot.isByRef()) slot.assignThroughRef(Variant(s));
        }
    }
};

template <class... A>
constexpr bool lastIsParamArray() {
    if constexpr (sizeof...(A) == 0) return false;
    else
        return std::is_same_v<std::remove_cvref_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>,
                              ParamArray>;
}

template <class R, class... A, class C, class Fn, std::size_t... I>
Variant callBound(C& obj, Fn fn, VariantList& slots, ParamArray& restArgs, std::index_sequence<I...>) {
    constexpr std::size_t total = sizeof...(A);
    constexpr bool rest = lastIsParamArray<A...>();
    [[maybe_unused]] auto bindOne = [&](auto index, auto tag) -> decltype(auto) {
        using P = typename decltype(tag)::type;
        if constexpr (rest && decltype(index)::value == total - 1) return static_cast<ParamArray*>(&restArgs);
        else return Binder<P>::bind(slots[decltype(index)::value], decltype(index)::value);
    };
    auto storage = std::make_tuple(bindOne(std::integral_constant<std::size_t, I>{}, std::type_identity<A>{})...);
    [[maybe_unused]] auto passOne = [&](auto index, auto tag) -> decltype(auto) {
        using P = typename decltype(tag)::type;
        constexpr std::size_t k = decltype(index)::value;
        if constexpr (rest && k == total - 1) return static_cast<P>(*std::get<k>(storage));
        else return Binder<P>::pass(std::get<k>(storage));
    };
    Variant result;
    try {
        if constexpr (std::is_void_v<R>) {
            (obj.*fn)(passOne(std::integral_constant<std::size_t, I>{}, std::type_identity<A>{})...);
        } else {
            result = Variant((obj.*fn)(passOne(std::integral_constant<std::size_t, I>{}, std::type_identity<A>{})...));
        }
    } catch (const ArgumentTypeError& e) {
        throw ComError(e);  // an argument of a call the member made, not of this one
    }
    [[maybe_unused]] auto writeOne = [&](auto index, auto tag) {
        using P = typename decltype(tag)::type;
        constexpr std::size_t k = decltype(index)::value;
        if constexpr (!(rest && k == total - 1)) Binder<P>::writeBack(slots[k], std::get<k>(storage));
    };
    (writeOne(std::integral_constant<std::size_t, I>{}, std::type_identity<A>{}), ...);
    return result;
}

template <class B, class R, class... A>
Signature describe(std::size_t defaults) {
    Signature s;
    s.owner = &typeid(B);
    s.result = &typeid(std::remove_cvref_t<R>);
    (s.arguments.push_back({&typeid(std::remove_cvref_t<A>), Binder<A>::byRef}), ...);
    const std::size_t fixed = s.arguments.size() - (lastIsParamArray<A...>() ? 1 : 0);
    s.optional = std::min(defaults, fixed);
    return s;
}

template <class C, class Fn, class R, class... A>
DispatchTable::Thunk makeThunk(Fn fn, VariantList defaults) {
    return [fn, defaults = std::move(defaults)](Object& self, VariantList& args) -> Variant {
        C* const found = castObject<C>(&self);
        if (!found) throw std::bad_cast();
        C& obj = *found;
        constexpr std::size_t total = sizeof...(A);
        constexpr bool rest = lastIsParamArray<A...>();
        constexpr std::size_t fixed = rest ? total - 1 : total;
        const std::size_t required = fixed - std::min(defaults.size(), fixed);
        if (args.size() < required || (!rest && args.size() > fixed)) raiseVbError(vbErrWrongArgumentCount);

        // An omitted argument is one the caller left out (or left empty, which arrives as Missing).
        // A required Variant parameter takes a Missing value as it is, as a procedure that passes
        // on its own omitted argument does; only an optional one falls back to its default.
        constexpr bool variantParameter[] = {std::is_same_v<std::remove_cvref_t<A>, Variant>..., false};
        VariantList slots(total);
        for (std::size_t i = 0; i < fixed; ++i) {
            const bool given = i < args.size() && (!args[i].isMissing() || (i < required && variantParameter[i]));
            if (given) {
                slots[i] = args[i];
                continue;
            }
            if (i < required) raiseVbError(vbErrArgumentNotOptional);
            slots[i] = defaults[i - required];
        }
        ParamArray restArgs;
        if constexpr (rest) {
            for (std::size_t i = fixed; i < args.size(); ++i) restArgs.items.push_back(args[i]);
        }
        return callBound<R, A...>(obj, fn, slots, restArgs, std::index_sequence_for<A...>{});
    };
}

}  // namespace dispatch_detail

// The builder of a class's table. Member pointers of base classes of C are accepted.
template <class C>
class Dispatch {
public:
    Dispatch& extends(const DispatchTable& base) {
        table_.merge(base);
        return *this;
    }
    template <class B, class R, class... A>
    Dispatch& method(const std::string& name, R (B::*fn)(A...), VariantList defaults = {}) {
        return add<B, R, A...>(InvokeKind::Method, name, fn, std::move(defaults));
    }
    template <class B, class R, class... A>
    Dispatch& method(const std::string& name, R (B::*fn)(A...) const, VariantList defaults = {}) {
        return add<B, R, A...>(InvokeKind::Method, name, fn, std::move(defaults));
    }
    template <class B, class R, class... A>
    Dispatch& get(const std::string& name, R (B::*fn)(A...) const, VariantList defaults = {}) {
        return add<B, R, A...>(InvokeKind::PropertyGet, name, fn, std::move(defaults));
    }
    template <class B, class R, class... A>
    Dispatch& get(const std::string& name, R (B::*fn)(A...), VariantList defaults = {}) {
        return add<B, R, A...>(InvokeKind::PropertyGet, name, fn, std::move(defaults));
    }
    template <class B, class R, class... A>
    Dispatch& let(const std::string& name, R (B::*fn)(A...)) {
        return add<B, R, A...>(InvokeKind::PropertyLet, name, fn, {});
    }
    template <class B, class R, class... A>
    Dispatch& set(const std::string& name, R (B::*fn)(A...)) {
        return add<B, R, A...>(InvokeKind::PropertySet, name, fn, {});
    }
    // A read-write value property: get and let.
    template <class G, class L>
    Dispatch& prop(const std::string& name, G getter, L letter) {
        get(name, getter);
        return let(name, letter);
    }
    // A read-write object property: get and set.
    template <class G, class S>
    Dispatch& objectProp(const std::string& name, G getter, S setter) {
        get(name, getter);
        return set(name, setter);
    }
    Dispatch& defaultMember(std::string name) {
        table_.setDefaultMember(std::move(name));
        return *this;
    }
    DispatchTable build() { return std::move(table_); }

private:
    template <class B, class R, class... A, class Fn>
    Dispatch& add(InvokeKind kind, const std::string& name, Fn fn, VariantList defaults) {
        static_assert(std::is_base_of_v<B, C>, "member of another class");
        Signature signature = dispatch_detail::describe<B, R, A...>(defaults.size());
        table_.add(kind, name, dispatch_detail::makeThunk<C, Fn, R, A...>(fn, std::move(defaults)),
                   std::move(signature));
        return *this;
    }

    DispatchTable table_;
};

}  // namespace kx
