#include "Tools/kx/ScriptInterpreter.h"

#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Tools/kx/ErrObject.h"
#include "Tools/kx/ScriptBuiltins.h"
#include "Tools/kx/ScriptParser.h"
#include "Tools/kx/ValuePrinter.h"

namespace kx::script {
namespace {

// Where an untrapped error happened, kept in the error's source so the number and text stay as raised.
ComError atLine(const ComError& e, int line) {
    if (e.source().find("(script line ") != std::string::npos) return e;
    const std::string where = "(script line " + std::to_string(line) + ")";
    return ComError(e.number(), e.source().empty() ? where : e.source() + " " + where, e.description());
}

// The most elements one array may hold (about 800 MB of values): a larger Dim is out of memory, as it
// would be on the platform, rather than a request the allocator may grant and the system then kills.
constexpr std::int64_t kMaxArrayElements = std::int64_t{1} << 24;

std::int32_t elementCount(std::int64_t upper, std::int64_t lower, std::int64_t others) {
    const std::int64_t count = upper - lower + 1;
    if (count < 0) raiseVbError(vbErrSubscriptOutOfRange);
    if (count > kMaxArrayElements || count * others > kMaxArrayElements) raiseVbError(vbErrOutOfMemory);
    return static_cast<std::int32_t>(count);
}

[[noreturn]] void unknownFunction(const std::string& name) {
    raiseError(vbErrSubOrFunctionNotDefined, "kx script", "unknown function " + name);
}

[[noreturn]] void undefinedVariable(std::string_view name) {
    raiseError(vbErrVariableUndefined, "kx script", "Variable is undefined: " + std::string(name));
}

const std::vector<ExprPtr> kNoArguments;

const Expr* leftmost(const Expr& e) { return e.kind == Expr::Binary && e.name == "&" ? leftmost(*e.a) : &e; }

// How the script wrote an object expression, for a message: "session", "po.Header"; "(...)" otherwise.
std::string written(const Expr& e) {
    if (e.kind == Expr::Name) return e.name;
    if (e.kind == Expr::Member) return written(*e.a) + "." + e.name;
    return "(...)";
}

// The object an expression gave, for a member call: 424 when it is no object, 91 when it is Nothing,
// naming the expression and the member ("Object variable or With block variable not set: 'p.Name'").
const ObjectPtr& objectFor(const Variant& value, const Expr& expr, std::string_view member) {
    if (value.isObject() && !value.isNothing()) return value.rawObject();
    const std::int32_t number = value.isObject() ? vbErrObjectNotSet : vbErrObjectRequired;
    raiseError(number, "",
               vbErrorText(number) + ": '" + written(expr) + (member.empty() ? "" : "." + std::string(member)) + "'");
}

}  // namespace

Interpreter::Interpreter(std::ostream& out) : out_(out), err_(std::make_shared<ErrObject>()) {}
Interpreter::~Interpreter() = default;

void Interpreter::run(std::string_view source, std::string_view script) {
    const Block program = parse(source, script);
    if (!program.empty() && program.front().kind == Stmt::OptionExplicit) {
        explicit_ = true;
        declareAll(program);  // a Dim declares its names for the whole script, wherever it stands
    }
    execute(program);
}

void Interpreter::declareAll(const Block& block) {
    for (const Stmt& s : block) {
        if (s.kind == Stmt::Dim || s.kind == Stmt::ReDim)
            for (const auto& item : s.items) {
                const Expr& name = item->kind == Expr::Name ? *item : *item->a;
                if (name.kind == Expr::Name) vars_[vb::UCase(name.name)];
            }
        for (const auto& branch : s.branches) declareAll(branch.second);
        declareAll(s.body);
    }
}

Variant Interpreter::variable(std::string_view name) const {
    const auto it = vars_.find(vb::UCase(name));
    return it == vars_.end() ? Variant() : it->second;
}

Variant* Interpreter::findVariable(std::string_view name) {
    const auto it = vars_.find(vb::UCase(name));
    return it == vars_.end() ? nullptr : &it->second;
}

Variant& Interpreter::variableRef(std::string_view name) {
    if (!explicit_) return vars_[vb::UCase(name)];
    Variant* declared = findVariable(name);
    if (!declared) undefinedVariable(name);
    return *declared;
}

bool Interpreter::isFunction(std::string_view name) const {
    return isBuiltin(name) && vars_.find(vb::UCase(name)) == vars_.end();
}

Interpreter::Flow Interpreter::execute(const Block& block) {
    for (const Stmt& s : block) {
        const Flow f = executeGuarded(s);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::executeGuarded(const Stmt& s) {
    // Compound statements trap inside their own bodies; a failing condition or bound is trapped here.
    try {
        return execute(s);
    } catch (const ComError& e) {
        if (!resumeNext_) throw atLine(e, s.line);
        err_->record(e);
    } catch (const std::exception& e) {
        const ComError ce = toComError(e);
        if (!resumeNext_) throw atLine(ce, s.line);
        err_->record(ce);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execute(const Stmt& s) {
    switch (s.kind) {
        case Stmt::Assign:
            if (!appendInPlace(s)) assign(*s.target, eval(*s.value), false);
            break;
        case Stmt::SetAssign: assign(*s.target, eval(*s.value), true); break;
        case Stmt::CallStmt:
            if (s.target->kind == Expr::Call) evalCall(*s.target, InvokeKind::Method);
            else if (s.target->kind == Expr::Member) evalMember(*s.target, InvokeKind::Method, kNoArguments);
            else if (s.target->kind == Expr::Name && isFunction(s.target->name)) callBuiltin(s.target->name, {});
            else if (s.target->kind == Expr::Name && !findVariable(s.target->name)) unknownFunction(s.target->name);
            else raiseError(vbErrSyntax, "kx script", "Syntax error: a statement cannot be only a value");
            break;
        case Stmt::Print: print(s); break;
        case Stmt::If:
            for (const auto& [cond, body] : s.branches) {
                if (cond) {
                    const Variant c = eval(*cond);
                    if (c.isNull() || !vb::CBool(c)) continue;
                }
                return execute(body);
            }
            break;
        case Stmt::For: return forLoop(s);
        case Stmt::ForEach: return forEachLoop(s);
        case Stmt::DoLoop: return doLoop(s);
        case Stmt::OnErrorResumeNext: resumeNext_ = true; break;
        case Stmt::OnErrorGoto0:
            resumeNext_ = false;
            err_->Clear();
            break;
        case Stmt::ExitFor: return Flow::ExitFor;
        case Stmt::ExitDo: return Flow::ExitDo;
        case Stmt::Dim:
        case Stmt::ReDim:
            for (const auto& target : s.items) dim(s, *target);
            break;
        case Stmt::OptionExplicit: break;
    }
    return Flow::Normal;
}

void Interpreter::dim(const Stmt& s, const Expr& t) {
    if (t.kind == Expr::Name) {
        vars_[vb::UCase(t.name)];  // a declaration: a value the variable already has stays, as in VB
        return;
    }
    if (t.a->kind != Expr::Name || t.args.empty() || t.args.size() > 2) raiseVbError(vbErrInvalidCall);
    Variant& var = vars_[vb::UCase(t.a->name)];
    if (s.preserve && var.isArray()) {
        const SafeArray& old = var.array();
        const std::int64_t others = old.dims() == 2 ? elementCount(old.ubound(1), old.lbound(1), 1) : 1;
        const std::int32_t last = old.dims();
        const std::int64_t upper = vb::CLng(eval(*t.args.back()));
        elementCount(upper, old.lbound(last), others);
        var.arrayMut().redimPreserve(static_cast<std::int32_t>(upper));
        return;
    }
    std::vector<SafeArray::Bound> bounds;
    std::int64_t elements = 1;
    for (const auto& a : t.args) {
        bounds.push_back(SafeArray::Bound{0, elementCount(vb::CLng(eval(*a)), 0, elements)});
        elements *= bounds.back().count;
    }
    var = Variant(SafeArray(vtVariant, bounds));
}

// s = s & a & b ...: appends to the variable's text where it is instead of copying it for every
// statement, so building a long text in a loop is linear. Taken only when the other operands cannot
// reach the variable (no object calls that could write it through a by-reference argument).
bool Interpreter::appendInPlace(const Stmt& s) {
    if (s.target->kind != Expr::Name || s.value->kind != Expr::Binary || s.value->name != "&") return false;
    const Expr* first = leftmost(*s.value);
    if (first->kind != Expr::Name || !vb::EqualsText(first->name, s.target->name)) return false;
    Variant* var = findVariable(s.target->name);
    if (!var || var->vt() != vtString || !isPure(*s.value)) return false;
    std::vector<const Expr*> operands;
    for (const Expr* e = s.value.get(); e != first; e = e->a.get()) operands.push_back(e->b.get());
    // Every operand is read before the text changes: s = s & s doubles s once.
    std::string tail;
    for (auto it = operands.rbegin(); it != operands.rend(); ++it) {
        const Variant part = vb::valueOf(eval(**it));
        if (!part.isNull()) tail += vb::CStr(part);
    }
    var->stringMut() += tail;
    return true;
}

// An expression whose evaluation calls no object member, so it cannot change a script variable.
bool Interpreter::isPure(const Expr& e) const {
    switch (e.kind) {
        case Expr::Literal:
        case Expr::Name:
        case Expr::Omitted: return true;
        case Expr::Member: return false;
        case Expr::Call:
            if (e.a->kind != Expr::Name || !isFunction(e.a->name)) return false;
            for (const auto& arg : e.args)
                if (!isPure(*arg)) return false;
            return true;
        case Expr::Unary:
        case Expr::Binary: return isPure(*e.a) && (!e.b || isPure(*e.b));
    }
    return false;
}

void Interpreter::assign(const Expr& target, const Variant& raw, bool isSet) {
    if (isSet && !raw.isObject()) raiseVbError(vbErrObjectRequired);
    const Variant value = isSet ? raw.deref() : vb::valueOf(raw);
    if (target.kind == Expr::Name) {
        variableRef(target.name) = value;
        return;
    }
    // An object value goes to the member as an object; a plain value as a value.
    const InvokeKind kind = value.isObject() ? InvokeKind::PropertySet : InvokeKind::PropertyLet;
    switch (target.kind) {
        case Expr::Member: {
            const Variant obj = eval(*target.a);
            VariantList args{value};
            invoke(objectFor(obj, *target.a, target.name), target.name, kind, args);
            return;
        }
        case Expr::Call: {
            VariantList args = arguments(target.args);
            args.push_back(value);
            if (target.a->kind == Expr::Member) {
                const Variant obj = eval(*target.a->a);
                invoke(objectFor(obj, *target.a->a, target.a->name), target.a->name, kind, args);
                return;
            }
            if (target.a->kind != Expr::Name) raiseVbError(vbErrInvalidCall);
            Variant* var = findVariable(target.a->name);
            if (!var) raiseVbError(vbErrSubscriptOutOfRange);
            if (var->isArray()) {
                SafeArray& arr = var->arrayMut();
                if (args.size() == 2) arr.put(vb::CLng(args[0]), value);
                else if (args.size() == 3) arr.put(vb::CLng(args[0]), vb::CLng(args[1]), value);
                else raiseVbError(vbErrSubscriptOutOfRange);
                return;
            }
            if (!var->isObject()) raiseVbError(vbErrTypeMismatch);
            invoke(objectFor(*var, *target.a, ""), "", kind, args);
            return;
        }
        default: raiseError(vbErrSyntax, "kx script", "Syntax error: cannot assign to this expression");
    }
}

Interpreter::Flow Interpreter::forLoop(const Stmt& s) {
    const Variant from = eval(*s.from), to = eval(*s.to);
    const Variant step = s.step ? eval(*s.step) : Variant(static_cast<short>(1));
    const double last = vb::CDbl(to), inc = vb::CDbl(step);
    variableRef(s.var) = from;
    for (;;) {
        const double i = vb::CDbl(variableRef(s.var));
        if ((inc >= 0 && i > last) || (inc < 0 && i < last)) break;
        const Flow f = execute(s.body);
        if (f == Flow::ExitFor) break;
        if (f == Flow::ExitDo) return f;
        Variant& v = variableRef(s.var);
        v = applyBinary("+", v, step);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::forEachLoop(const Stmt& s) {
    const Variant source = eval(*s.from);
    VariantList items;
    if (source.isArray()) items = source.array().elements();
    else if (source.isObject() && !source.isNothing()) items = source.rawObject()->enumerate();
    else raiseVbError(vbErrTypeMismatch);
    for (const Variant& item : items) {
        variableRef(s.var) = item;
        const Flow f = execute(s.body);
        if (f == Flow::ExitFor) break;
        if (f == Flow::ExitDo) return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::doLoop(const Stmt& s) {
    auto keepGoing = [&] {
        if (!s.cond) return true;
        const Variant c = eval(*s.cond);
        const bool truth = !c.isNull() && vb::CBool(c);
        return s.until ? !truth : truth;
    };
    if (s.condFirst && !keepGoing()) return Flow::Normal;
    for (;;) {
        const Flow f = execute(s.body);
        if (f == Flow::ExitDo) break;
        if (f == Flow::ExitFor) return f;
        if (!keepGoing()) break;
    }
    return Flow::Normal;
}

void Interpreter::print(const Stmt& s) {
    std::string line;
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        line += formatValue(eval(*s.items[i]));
        if (s.separators[i] == ',') line += '\t';
    }
    if (s.separators.empty() || s.separators.back() != ';') line += '\n';
    out_ << line << std::flush;
}

Variant Interpreter::eval(const Expr& e) {
    switch (e.kind) {
        case Expr::Literal: return e.value;
        case Expr::Omitted: return Variant::missing();
        case Expr::Name: {
            if (vb::EqualsText(e.name, "Err")) return Variant(ObjectPtr(err_));
            if (Variant* v = findVariable(e.name)) return *v;
            Variant constant;
            if (builtinConstant(e.name, constant)) return constant;
            if (isBuiltin(e.name)) return callBuiltin(e.name, {});
            if (explicit_) undefinedVariable(e.name);
            return Variant();
        }
        case Expr::Member: return evalMember(e, InvokeKind::PropertyGet, kNoArguments);
        case Expr::Call: return evalCall(e, InvokeKind::PropertyGet);
        case Expr::Unary: return e.name == "()" ? eval(*e.a).deref() : applyUnary(e.name, eval(*e.a));
        case Expr::Binary: {
            // Left to right, as Visual Basic reads: a call on the left may change what the right reads.
            const Variant left = eval(*e.a);
            return applyBinary(e.name, left, eval(*e.b));
        }
    }
    return Variant();
}

// The object first, then its arguments left to right.
Variant Interpreter::evalMember(const Expr& e, InvokeKind kind, const std::vector<ExprPtr>& args) {
    const Variant obj = eval(*e.a);
    const ObjectPtr& object = objectFor(obj, *e.a, e.name);
    VariantList values = arguments(args);
    return invoke(object, e.name, kind, values);
}

// Calls a member, naming what failed when the member is missing (438), the call has the wrong number of
// arguments (450, 449) or an argument does not convert to its parameter's type (13): the standard texts
// alone do not say which call it was.
Variant Interpreter::invoke(const ObjectPtr& object, std::string_view member, InvokeKind kind, VariantList& args) {
    const auto where = [&] {
        return "'" + object->typeName() + (member.empty() ? "" : "." + std::string(member)) + "'";
    };
    try {
        return object->invoke(member, kind, args);
    } catch (const ArgumentTypeError& e) {
        throw ComError(e.number(), e.source(),
                       e.description() + ": argument " + std::to_string(e.position()) + " of " + where());
    } catch (const ComError& e) {
        const bool missing = member.empty() ? !object->dispatchTable().find(object->dispatchTable().defaultMember())
                                            : !object->dispatchTable().find(member);
        // The binder raises a missing member and a wrong count with no source and the bare text; a member's
        // own failures (which this call did not cause) carry their source or their own words.
        const bool bare = e.source().empty() && e.description() == vbErrorText(e.number());
        const bool count = e.number() == vbErrWrongArgumentCount || e.number() == vbErrArgumentNotOptional;
        if (!bare || !((e.number() == vbErrMemberNotSupported && missing) || count)) throw;
        throw ComError(e.number(), e.source(), e.description() + ": " + where());
    }
}

Variant Interpreter::evalCall(const Expr& e, InvokeKind kind) {
    if (e.a->kind == Expr::Member) return evalMember(*e.a, kind, e.args);
    if (e.a->kind == Expr::Name) {
        if (isFunction(e.a->name)) return callBuiltin(e.a->name, arguments(e.args));
        if (vb::EqualsText(e.a->name, "Err") && e.args.empty()) return Variant(ObjectPtr(err_));
        Variant* var = findVariable(e.a->name);
        if (var && var->isArray()) {
            VariantList idx = arguments(e.args);
            const SafeArray& arr = var->array();
            if (idx.size() == 1) return arr.at(vb::CLng(idx[0]));
            if (idx.size() == 2) return arr.at(vb::CLng(idx[0]), vb::CLng(idx[1]));
            raiseVbError(vbErrSubscriptOutOfRange);
        }
        if (var && var->isObject()) {
            const ObjectPtr object = objectFor(*var, *e.a, "");
            VariantList args = arguments(e.args);
            return invoke(object, "", kind, args);
        }
        if (!var) {
            if (explicit_) undefinedVariable(e.a->name);
            unknownFunction(e.a->name);
        }
        raiseError(vbErrTypeMismatch, "", vbErrorText(vbErrTypeMismatch) + ": '" + e.a->name + "'");
    }
    const Variant callee = eval(*e.a);
    if (!callee.isObject()) raiseVbError(vbErrTypeMismatch);
    const ObjectPtr object = objectFor(callee, *e.a, "");
    VariantList args = arguments(e.args);
    return invoke(object, "", kind, args);
}

// A bare variable is passed by reference, as the script engines pass variables to automation
// objects, so members with by-reference parameters write their results back into it.
Variant Interpreter::argument(const Expr& e) {
    if (e.kind == Expr::Name && !vb::EqualsText(e.name, "Err") && !isFunction(e.name)) {
        Variant constant;
        if (!findVariable(e.name) && builtinConstant(e.name, constant)) return constant;
        return Variant::byRef(variableRef(e.name));
    }
    return eval(e);
}

VariantList Interpreter::arguments(const std::vector<ExprPtr>& args) {
    VariantList out;
    for (const auto& a : args) out.push_back(argument(*a));
    return out;
}

}  // namespace kx::script
