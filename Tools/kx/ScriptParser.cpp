/*
 * Turns the token list into a tree of statements and expressions by recursive descent. Statement
 * methods look at the first word and read the rest, calling back into the block reader for nested
 * bodies. Expressions go down a ladder of methods, one for each binding strength, from Or and Xor
 * at the top to single values at the bottom, and each method reads its operands with the next
 * tighter one. All of them share one read position that moves forward without backtracking. The
 * first error leaves by exception, so no partial tree is returned.
 */
#include "Tools/kx/ScriptParser.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Tools/kx/ScriptLexer.h"

namespace kx::script {
namespace {

// How deep parentheses, calls, operator chains and blocks may nest. The parser and the interpreter
// recurse once a level, so a hostile script stops here with a syntax error instead of overflowing
// the stack; no script a person writes comes near it.
constexpr int kMaxNesting = 500;

class Parser {
public:
    // The list must not be empty and must end with an End token, as tokenize delivers it; peek and
    // next count on both.
    Parser(std::vector<Token> tokens, std::string_view script) : t_(std::move(tokens)), script_(script) {}

    // Option is looked for here, before the first statement, and nowhere else is it accepted. The
    // statement list that follows has no closing words, so it runs to the End token.
    Block program() {
        while (peek().kind == Token::Newline) ++pos_;
        Block block;
        if (acceptWord("Option")) {
            block.push_back(optionStatement());
            endOfStatement();
        }
        for (Stmt& s : statements({})) block.push_back(std::move(s));
        if (peek().kind != Token::End) fail("unexpected '" + peek().text + "'");
        return block;
    }

private:
    // Reading past the end gives the End token again, so callers can look ahead without a bounds
    // check.
    const Token& peek(std::size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
    const Token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
    // Keywords are plain identifiers to the lexer and get their meaning from where they stand.
    // After a "." any identifier is taken as a member name, so obj.Next is valid.
    bool isWord(const char* w, std::size_t ahead = 0) const {
        return peek(ahead).kind == Token::Identifier && vb::EqualsText(peek(ahead).text, w);
    }
    // The kind is checked as well as the text, so a string literal holding "(" is not mistaken for
    // a parenthesis.
    bool isOp(const char* op) const { return peek().kind == Token::Operator && peek().text == op; }
    bool acceptWord(const char* w) {
        if (!isWord(w)) return false;
        ++pos_;
        return true;
    }
    bool acceptOp(const char* op) {
        if (!isOp(op)) return false;
        ++pos_;
        return true;
    }
    void expectWord(const char* w) {
        if (!acceptWord(w)) fail(std::string("expected ") + w);
    }
    void expectOp(const char* op) {
        if (!acceptOp(op)) fail(std::string("expected '") + op + "'");
    }
    // Skips the whole run of separators, so blank lines and repeated ":" produce no empty
    // statements.
    void endOfStatement() {
        if (peek().kind != Token::Newline && peek().kind != Token::End) fail("unexpected '" + peek().text + "'");
        while (peek().kind == Token::Newline) ++pos_;
    }
    // Where a statement's own words stop: the end of the line, a ":" or the Else of a one-line If.
    bool atStatementEnd() const { return peek().kind == Token::Newline || peek().kind == Token::End || isWord("Else"); }
    // The end of the physical line (":" separates statements but ends no line).
    bool atLineEnd() const {
        return peek().kind == Token::End || (peek().kind == Token::Newline && peek().text != ":");
    }
    std::string identifier() {
        if (peek().kind != Token::Identifier) fail("expected a name");
        return next().text;
    }
    // The innermost open block is named too: a missing End If or Next is found only where the script
    // ends or the next block closes, far from the line that opened it.
    [[noreturn]] void fail(const std::string& what) const {
        const std::string inside = open_.empty() ? ""
                                                 : " (in the " + open_.back().word + " that began at line " +
                                                       std::to_string(open_.back().line) + ")";
        raiseSyntaxError(script_, peek().line, peek().column, what + inside);
    }
    [[noreturn]] void tooDeep() const {
        fail("the script nests deeper than " + std::to_string(kMaxNesting) +
             " levels (parentheses, calls, operators and blocks)");
    }

    // One level of the parser's recursion, undone when the level returns.
    class Level {
    public:
        explicit Level(Parser& p) : p_(p) {
            // When this throws, the destructor does not run and depth_ stays raised. That does no
            // harm, as the exception ends the parse.
            if (++p_.depth_ > kMaxNesting) p_.tooDeep();
        }
        ~Level() { --p_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        Parser& p_;
    };

    // A node with its operands in place: its depth is one more than its deepest operand's. The
    // interpreter walks the tree recursively, so a chain such as a + b + c + ... is bounded too.
    ExprPtr bounded(ExprPtr e) const {
        int below = 0;
        for (const Expr* child : {e->a.get(), e->b.get()})
            if (child) below = std::max(below, child->depth);
        // An omitted argument has a node of its own, so the pointers in args are not null, unlike
        // a and b.
        for (const auto& arg : e->args) below = std::max(below, arg->depth);
        e->depth = below + 1;
        if (e->depth > kMaxNesting) tooDeep();
        return e;
    }

    // A block statement being read (If, For, Do, While), from its first word to its closing one.
    struct OpenBlock {
        std::string word;
        int line;
    };
    // Pushes on entry and pops on return, so the last entry is the innermost block still being
    // read. The error text is built before the exception unwinds these entries.
    class Opened {
    public:
        Opened(Parser& p, std::string word, int line) : p_(p) { p_.open_.push_back({std::move(word), line}); }
        ~Opened() { p_.open_.pop_back(); }
        Opened(const Opened&) = delete;
        Opened& operator=(const Opened&) = delete;

    private:
        Parser& p_;
    };

    // Statements up to one of the closing words (not consumed).
    Block statements(std::initializer_list<const char*> closers) {
        const Level level(*this);
        Block block;
        while (peek().kind == Token::Newline) ++pos_;
        while (peek().kind != Token::End) {
            for (const char* c : closers)
                if (isWord(c)) return block;
            block.push_back(statement());
            endOfStatement();
        }
        return block;
    }

    // Called once the keyword has been read, so the line is that of the token after it. For a bare
    // Exit For that is the Newline token, which bears the same line number.
    Stmt make(Stmt::Kind kind) {
        Stmt s;
        s.kind = kind;
        s.line = peek().line;
        return s;
    }

    Stmt statement() {
        if (acceptWord("Set")) {
            Stmt s = make(Stmt::SetAssign);
            // Read with postfix() because expression() would take the "=" that follows as a
            // comparison.
            s.target = postfix();
            expectOp("=");
            s.value = expression();
            return s;
        }
        if (acceptWord("Print")) return printStatement();
        if (acceptWord("Call")) {
            Stmt s = make(Stmt::CallStmt);
            s.target = postfix();
            return s;
        }
        // ReDim is tested but not consumed, which lets dimStatement tell the two apart.
        if (acceptWord("Dim") || isWord("ReDim")) return dimStatement();
        if (acceptWord("If")) return ifStatement();
        if (acceptWord("For")) return forStatement();
        if (acceptWord("Do")) return doStatement();
        if (acceptWord("While")) {
            const Opened opened(*this, "While", peek().line);
            // While ... Wend becomes the same node as Do While ... Loop, so the interpreter has
            // one kind of loop to run.
            Stmt s = make(Stmt::DoLoop);
            s.cond = expression();
            s.body = statements({"Wend"});
            expectWord("Wend");
            return s;
        }
        if (acceptWord("On")) {
            expectWord("Error");
            if (acceptWord("Resume")) {
                expectWord("Next");
                return make(Stmt::OnErrorResumeNext);
            }
            expectWord("GoTo");
            if (peek().kind != Token::Number || peek().text != "0") fail("only On Error GoTo 0 is supported");
            ++pos_;
            return make(Stmt::OnErrorGoto0);
        }
        if (isWord("Option")) fail("Option Explicit must come before any other statement");
        if (acceptWord("Exit")) {
            if (acceptWord("For")) return make(Stmt::ExitFor);
            if (acceptWord("Do")) return make(Stmt::ExitDo);
            fail("expected For or Do after Exit");
        }
        return assignmentOrCall();
    }

    Stmt optionStatement() {
        if (acceptWord("Explicit")) return make(Stmt::OptionExplicit);
        fail("Option " + peek().text + " is not supported (only Option Explicit is)");
    }

    Stmt printStatement() {
        Stmt s = make(Stmt::Print);
        // Each item gets exactly one separator character, with a blank where none was written, so
        // both lists have the same length. Print a, b; gives the separators ",;", and the last one
        // shows that the line ended with a semicolon.
        while (!atStatementEnd()) {
            s.items.push_back(expression());
            if (acceptOp(",")) s.separators += ',';
            else if (acceptOp(";")) s.separators += ';';
            else s.separators += ' ';
        }
        return s;
    }

    Stmt dimStatement() {
        const bool redim = acceptWord("ReDim");
        Stmt s = make(redim ? Stmt::ReDim : Stmt::Dim);
        s.preserve = redim && acceptWord("Preserve");
        do {
            // A variable with bounds, such as a(10), reads as a Call node whose arguments are the
            // bounds; a plain name stays a Name.
            s.items.push_back(postfix());
            if (s.items.back()->kind != Expr::Name && s.items.back()->kind != Expr::Call) fail("expected a variable");
        } while (acceptOp(","));
        return s;
    }

    Stmt ifStatement() {
        const Opened opened(*this, "If", peek().line);
        Stmt s = make(Stmt::If);
        ExprPtr cond = expression();
        expectWord("Then");
        // A ":" after Then is not a line end, so it still starts the one-line form.
        if (!atLineEnd()) {
            // The one-line form, as Visual Basic reads it: every statement after Then up to Else belongs
            // to the condition, every one after Else up to the end of the line to the other branch. A
            // nested one-line If takes the Else that follows it.
            s.branches.emplace_back(std::move(cond), lineStatements());
            // A branch with a null condition is the Else branch, in both forms of If. It is added
            // last, after those that have a condition to test.
            if (acceptWord("Else")) s.branches.emplace_back(nullptr, lineStatements());
            return s;
        }
        s.branches.emplace_back(std::move(cond), statements({"ElseIf", "Else", "End"}));
        while (acceptWord("ElseIf")) {
            ExprPtr c = expression();
            expectWord("Then");
            s.branches.emplace_back(std::move(c), statements({"ElseIf", "Else", "End"}));
        }
        if (acceptWord("Else")) s.branches.emplace_back(nullptr, statements({"End"}));
        // "End" alone stops the block reader, so the two words of End If are checked here.
        expectWord("End");
        expectWord("If");
        return s;
    }

    // The ":"-separated statements of one branch of a one-line If.
    Block lineStatements() {
        // One-line Ifs nest through this method without passing through statements(), so the level
        // has to be counted here as well.
        const Level level(*this);
        Block block;
        for (;;) {
            while (peek().kind == Token::Newline && !atLineEnd()) ++pos_;
            if (atLineEnd() || isWord("Else")) return block;
            block.push_back(statement());
            if (!atStatementEnd()) fail("unexpected '" + peek().text + "'");
        }
    }

    Stmt forStatement() {
        const Opened opened(*this, "For", peek().line);
        if (acceptWord("Each")) {
            Stmt s = make(Stmt::ForEach);
            s.var = identifier();
            expectWord("In");
            s.from = expression();
            s.body = statements({"Next"});
            expectWord("Next");
            // A name after Next is passed over and not compared with the loop variable.
            if (peek().kind == Token::Identifier) ++pos_;
            return s;
        }
        Stmt s = make(Stmt::For);
        s.var = identifier();
        expectOp("=");
        s.from = expression();
        expectWord("To");
        s.to = expression();
        // Without Step, s.step stays null.
        if (acceptWord("Step")) s.step = expression();
        s.body = statements({"Next"});
        expectWord("Next");
        if (peek().kind == Token::Identifier) ++pos_;
        return s;
    }

    Stmt doStatement() {
        const Opened opened(*this, "Do", peek().line);
        Stmt s = make(Stmt::DoLoop);
        if (isWord("While") || isWord("Until")) {
            s.until = isWord("Until");
            ++pos_;
            s.cond = expression();
        }
        s.body = statements({"Loop"});
        expectWord("Loop");
        // A condition is read after Loop only if there was none after Do. With one at both ends,
        // the second While or Until stays unread and fails as an unexpected word. With neither,
        // cond stays null.
        if (!s.cond && (isWord("While") || isWord("Until"))) {
            s.until = isWord("Until");
            ++pos_;
            s.condFirst = false;
            s.cond = expression();
        }
        return s;
    }

    Stmt assignmentOrCall() {
        // Kept before the target is read, since the target may run over a continued line.
        const int line = peek().line;
        ExprPtr target = postfix();
        // The first "=" assigns and later ones compare: a = b = c stores the result of b = c in a.
        if (acceptOp("=")) {
            Stmt s;
            s.line = line;
            s.target = std::move(target);
            s.value = expression();
            return s;
        }
        Stmt s;
        s.kind = Stmt::CallStmt;
        s.line = line;
        // With nothing after it, the target stays a plain Name or Member node and is not wrapped
        // in a Call.
        if (!atStatementEnd()) {
            // obj.Method a, b: arguments without parentheses.
            auto call = node(Expr::Call);
            call->a = std::move(target);
            call->args = argumentList();
            target = bounded(std::move(call));
        }
        s.target = std::move(target);
        return s;
    }

    ExprPtr node(Expr::Kind kind) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = peek().line;
        return e;
    }

    std::vector<ExprPtr> argumentList(const char* closer = nullptr) {
        std::vector<ExprPtr> args;
        auto atEnd = [&] { return closer ? isOp(closer) : atStatementEnd(); };
        if (atEnd()) return args;
        for (;;) {
            // A gap keeps its position. (1,,3) gives three arguments with the middle one Omitted,
            // and (1,) gives two with the last one Omitted; () gives none.
            if (isOp(",") || atEnd()) args.push_back(node(Expr::Omitted));
            else args.push_back(expression());
            if (!acceptOp(",")) break;
        }
        return args;
    }

    ExprPtr binary(std::string op, ExprPtr a, ExprPtr b) {
        auto e = node(Expr::Binary);
        e->name = std::move(op);
        e->a = std::move(a);
        e->b = std::move(b);
        return bounded(std::move(e));
    }

    ExprPtr expression() {
        // Every parenthesis and argument comes back through here, so this is where their nesting
        // is counted.
        const Level level(*this);
        ExprPtr left = andExpr();
        for (;;) {
            if (acceptWord("Or")) left = binary("Or", std::move(left), andExpr());
            else if (acceptWord("Xor")) left = binary("Xor", std::move(left), andExpr());
            else return left;
        }
    }
    ExprPtr andExpr() {
        ExprPtr left = notExpr();
        while (acceptWord("And")) left = binary("And", std::move(left), notExpr());
        return left;
    }
    // Not binds looser than the comparisons: Not a = b means Not (a = b). A run of Nots recurses
    // here without reaching expression(), so it counts its own levels.
    ExprPtr notExpr() {
        if (!acceptWord("Not")) return comparison();
        const Level level(*this);
        auto e = node(Expr::Unary);
        e->name = "Not";
        e->a = notExpr();
        return bounded(std::move(e));
    }
    ExprPtr comparison() {
        ExprPtr left = concat();
        for (;;) {
            if (acceptWord("Is")) {
                left = binary("Is", std::move(left), concat());
                continue;
            }
            bool matched = false;
            // The order of this list does not matter, because the lexer has already made <= and >=
            // single tokens and isOp compares the whole text.
            for (const char* op : {"=", "<>", "<=", ">=", "<", ">"}) {
                if (acceptOp(op)) {
                    left = binary(op, std::move(left), concat());
                    matched = true;
                    break;
                }
            }
            if (!matched) return left;
        }
    }
    // Looser than + and -, so "n=" & 1 + 2 groups as "n=" & (1 + 2).
    ExprPtr concat() {
        ExprPtr left = additive();
        while (acceptOp("&")) left = binary("&", std::move(left), additive());
        return left;
    }
    ExprPtr additive() {
        ExprPtr left = modulo();
        for (;;) {
            if (acceptOp("+")) left = binary("+", std::move(left), modulo());
            else if (acceptOp("-")) left = binary("-", std::move(left), modulo());
            else return left;
        }
    }
    ExprPtr modulo() {
        ExprPtr left = intDiv();
        while (acceptWord("Mod")) left = binary("Mod", std::move(left), intDiv());
        return left;
    }
    ExprPtr intDiv() {
        ExprPtr left = multiplicative();
        while (acceptOp("\\")) left = binary("\\", std::move(left), multiplicative());
        return left;
    }
    ExprPtr multiplicative() {
        ExprPtr left = unary();
        for (;;) {
            if (acceptOp("*")) left = binary("*", std::move(left), unary());
            else if (acceptOp("/")) left = binary("/", std::move(left), unary());
            else return left;
        }
    }
    ExprPtr unary() {
        while (acceptOp("+")) continue;  // a unary + changes nothing
        if (acceptOp("-")) {
            const Level level(*this);
            auto e = node(Expr::Unary);
            e->name = "-";
            // The operand takes in any ^ that follows, so -2 ^ 2 is -(2 ^ 2), or -4.
            e->a = unary();
            return bounded(std::move(e));
        }
        ExprPtr left = postfix();
        while (acceptOp("^")) left = binary("^", std::move(left), postfix());
        return left;
    }

    // Wraps what has been read so far in one more node for each "." or "(", so in a.b(1).c the
    // outermost node is the member c. An array index and a function call look alike here; both
    // become Call.
    ExprPtr postfix() {
        ExprPtr e = primary();
        for (;;) {
            if (acceptOp(".")) {
                auto m = node(Expr::Member);
                m->name = identifier();
                m->a = std::move(e);
                e = bounded(std::move(m));
            } else if (isOp("(")) {
                ++pos_;
                auto c = node(Expr::Call);
                c->args = argumentList(")");
                expectOp(")");
                c->a = std::move(e);
                e = bounded(std::move(c));
            } else {
                return e;
            }
        }
    }

    ExprPtr literal(Variant v) {
        auto e = node(Expr::Literal);
        e->value = std::move(v);
        // The token is passed only after node() has taken its line, so a literal carries its own
        // line.
        ++pos_;
        return e;
    }

    ExprPtr primary() {
        // The reference stays valid while pos_ moves, since t_ is not changed after construction.
        const Token& tok = peek();
        switch (tok.kind) {
            case Token::String: return literal(Variant(tok.text));
            case Token::Number: return literal(number(tok.text));
            case Token::Date: {
                const auto d = vb::parseDate(tok.text);
                if (!d) fail("bad date literal #" + tok.text + "#");
                return literal(Variant(*d));
            }
            case Token::Operator:
                if (tok.text == "(") {
                    ++pos_;
                    auto group = node(Expr::Unary);
                    group->name = "()";  // (x) passes a copy of x, not x itself
                    group->a = expression();
                    expectOp(")");
                    return bounded(std::move(group));
                }
                fail("unexpected '" + tok.text + "'");
            case Token::Identifier: {
                // These words are tested before names, so a variable called Empty or True cannot
                // be read in an expression; a member of that name can, as postfix() reads it.
                if (isWord("Null")) return literal(Variant::null());
                if (isWord("Empty")) return literal(Variant());
                if (isWord("Nothing")) return literal(Variant::nothing());
                if (isWord("True")) return literal(Variant(true));
                if (isWord("False")) return literal(Variant(false));
                if (isWord("Missing")) return literal(Variant::missing());
                auto e = node(Expr::Name);
                e->name = next().text;
                return e;
            }
            default: fail("expected a value");
        }
    }

    // Integer literals are Integer when they fit, else Long, else Double, as the script engines type
    // them; the suffixes @ (Currency), & (Long), # (Double), ! (Single), % (Integer) force a type.
    Variant number(const std::string& text) const {
        const char suffix = text.back();
        const std::string digits =
            std::string("@&#!%").find(suffix) != std::string::npos ? text.substr(0, text.size() - 1) : text;
        const Variant asText(digits);
        switch (suffix) {
            case '@': return Variant(vb::CCur(asText));
            case '&': return Variant(vb::CLng(asText));
            case '#': return Variant(vb::CDbl(asText));
            case '!': return Variant(vb::CSng(asText));
            case '%': return Variant(vb::CInt(asText));
            default: break;
        }
        const double d = vb::CDbl(asText);
        // Hex is tested first because E is also a hex digit: &H1E would otherwise pass for a
        // number with an exponent.
        const bool integral = digits[0] == '&' || digits.find_first_of(".eE") == std::string::npos;
        // 32767 becomes a short, 32768 an int and 2147483648 a double, while 1.0 is a double
        // because of its point. The range is checked before each cast, as converting a double that
        // does not fit is undefined.
        if (integral && d >= -32768 && d <= 32767) return Variant(static_cast<short>(d));
        if (integral && d >= -2147483648.0 && d <= 2147483647.0) return Variant(static_cast<int>(d));
        return Variant(d);
    }

    std::vector<Token> t_;
    std::string script_;
    std::vector<OpenBlock> open_;
    // Index of the next unread token. It does not pass the End token, since next() stops there and
    // the other steps forward follow a check for some other kind.
    std::size_t pos_ = 0;
    int depth_ = 0;  // levels of recursion in progress
};

}  // namespace

Block parse(std::string_view source, std::string_view script) {
    // The whole source is split before parsing starts, so a bad character on the last line is
    // reported ahead of a grammar error on the first.
    return Parser(tokenize(source, script), script).program();
}

}  // namespace kx::script
