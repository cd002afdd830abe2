// Runs a parsed kx script: variables are Variants, objects are created by ProgID and driven by name
// through dispatch, as the original's script callers drove the components.
#pragma once
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "Platform/com/Object.h"
#include "Tools/kx/ScriptAst.h"

namespace kx::script {

class ErrObject;

class Interpreter {
public:
    explicit Interpreter(std::ostream& out);
    ~Interpreter();

    // Runs the script. An error not trapped by On Error Resume Next is raised as a ComError whose
    // description ends with the script line. script: the file's name, which a syntax error names.
    void run(std::string_view source, std::string_view script = "script");
    // The value of a variable after a run (Empty when it was never assigned).
    Variant variable(std::string_view name) const;

private:
    enum class Flow { Normal, ExitFor, ExitDo };

    void declareAll(const Block& block);
    Flow execute(const Block& block);
    Flow execute(const Stmt& s);
    Flow executeGuarded(const Stmt& s);
    void assign(const Expr& target, const Variant& value, bool isSet);
    bool appendInPlace(const Stmt& s);
    void dim(const Stmt& s, const Expr& target);
    Flow forLoop(const Stmt& s);
    Flow forEachLoop(const Stmt& s);
    Flow doLoop(const Stmt& s);
    void print(const Stmt& s);

    Variant eval(const Expr& e);
    Variant evalCall(const Expr& e, InvokeKind kind);
    Variant evalMember(const Expr& e, InvokeKind kind, const std::vector<ExprPtr>& args);
    Variant invoke(const ObjectPtr& object, std::string_view member, InvokeKind kind, VariantList& args);
    bool isPure(const Expr& e) const;
    Variant argument(const Expr& e);
    VariantList arguments(const std::vector<ExprPtr>& args);
    Variant binary(const std::string& op, const Variant& a, const Variant& b);
    Variant* findVariable(std::string_view name);
    Variant& variableRef(std::string_view name);
    bool isFunction(std::string_view name) const;

    std::ostream& out_;
    std::map<std::string, Variant> vars_;  // key: upper-cased name; node-based, so references stay valid
    std::shared_ptr<ErrObject> err_;
    bool resumeNext_ = false;
    bool explicit_ = false;  // Option Explicit: only declared variables may be used
};

}  // namespace kx::script
