#include "Platform/ado/Criteria.h"

#include <cctype>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/RowStore.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

struct Criteria::Node {
    enum Kind { And, Or, Clause } kind = Clause;
    std::shared_ptr<const Node> left, right;
    // A clause:
    std::size_t field = 0;
    std::string op;  // "=", "<>", "<", "<=", ">", ">=", "LIKE"
    Variant value;   // Null for "= NULL" and "<> NULL"
};

namespace {

[[noreturn]] void invalid() { raiseAdoError(adErrInvalidArgument, "ADODB.Recordset"); }

bool isNumberKind(std::uint16_t t) {
    return t == vtI2 || t == vtI4 || t == vtR4 || t == vtR8 || t == vtCurrency || t == vtDecimal || t == vtUI1 ||
           t == vtBool;
}

// Upper-cased copies for matching without regard to case.
bool like(std::string_view text, std::string_view pattern) {
    std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) ++p;
    return p == pattern.size();
}

class Parser {
public:
    Parser(std::string_view text, const RowStore& store) : s_(text), store_(store) {}

    std::shared_ptr<const Criteria::Node> expression() {
        auto left = term();
        while (keyword("OR")) left = join(Criteria::Node::Or, left, term());
        return left;
    }

    bool atEnd() {
        blanks();
        return i_ == s_.size();
    }

    std::shared_ptr<const Criteria::Node> clause() {
        auto node = std::make_shared<Criteria::Node>();
        node->field = fieldName();
        node->op = op();
        node->value = literal();
        if (node->value.isNull() && node->op != "=" && node->op != "<>") invalid();
        return node;
    }

private:
    static std::shared_ptr<const Criteria::Node> join(Criteria::Node::Kind kind,
                                                      std::shared_ptr<const Criteria::Node> l,
                                                      std::shared_ptr<const Criteria::Node> r) {
        auto node = std::make_shared<Criteria::Node>();
        node->kind = kind;
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    std::shared_ptr<const Criteria::Node> term() {
        auto left = factor();
        while (keyword("AND")) left = join(Criteria::Node::And, left, factor());
        return left;
    }

    std::shared_ptr<const Criteria::Node> factor() {
        blanks();
        if (i_ < s_.size() && s_[i_] == '(') {
            ++i_;
            auto inner = expression();
            blanks();
            if (i_ >= s_.size() || s_[i_] != ')') invalid();
            ++i_;
            return inner;
        }
        return clause();
    }

    void blanks() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }

    bool keyword(std::string_view word) {
        blanks();
        if (s_.size() - i_ < word.size() || !vb::EqualsText(s_.substr(i_, word.size()), word)) return false;
        const std::size_t end = i_ + word.size();
        if (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_')) return false;
        i_ = end;
        return true;
    }

    std::size_t fieldName() {
        blanks();
        std::string name;
        if (i_ < s_.size() && s_[i_] == '[') {
            const std::size_t end = s_.find(']', i_);
            if (end == std::string_view::npos) invalid();
            name = std::string(s_.substr(i_ + 1, end - i_ - 1));
            i_ = end + 1;
        } else {
            while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' ||
                                      static_cast<unsigned char>(s_[i_]) >= 0x80))
                name += s_[i_++];
        }
        if (name.empty()) invalid();
        const int index = store_.fieldIndex(name);
        if (index < 0) raiseItemNotFound("ADODB.Recordset", name);
        return static_cast<std::size_t>(index);
    }

    std::string op() {
        blanks();
        if (keyword("LIKE")) return "LIKE";
        for (const char* candidate : {"<=", ">=", "<>", "=", "<", ">"}) {
            const std::string_view c(candidate);
            if (s_.substr(i_, c.size()) == c) {
                i_ += c.size();
                return std::string(c);
            }
        }
        invalid();
    }

    std::string delimited(char close) {
        std::string out;
        for (++i_;; ++i_) {
            if (i_ >= s_.size()) invalid();
            if (s_[i_] != close) {
                out += s_[i_];
                continue;
            }
            if (close == '\'' && i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                out += '\'';
                ++i_;
                continue;
            }
            ++i_;
            return out;
        }
    }

    Variant literal() {
        blanks();
        if (i_ >= s_.size()) invalid();
        if (s_[i_] == '\'') return Variant(delimited('\''));
        if (s_[i_] == '#') {
            // #date# or, when it is not a date, #text#.
            const std::string inside = delimited('#');
            if (const auto d = vb::parseDate(inside)) return Variant(*d);
            return Variant(inside);
        }
        if (keyword("NULL")) return Variant::null();
        std::string word;
        while (i_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[i_])) && s_[i_] != ')') word += s_[i_++];
        if (word.empty()) invalid();
        if (!word.empty() && word[0] == '$') word.erase(0, 1);
        double number = 0;
        if (!vb::parseNumber(word, number)) invalid();
        if (const auto d = Decimal::parse(word)) return Variant(*d);
        return Variant(number);
    }

    std::string_view s_;
    const RowStore& store_;
    std::size_t i_ = 0;
};

bool test(const Variant& field, const std::string& op, const Variant& value) {
    if (value.isNull()) return op == "=" ? field.isNull() : !field.isNull();
    if (field.isNull()) return false;
    if (op == "LIKE") return like(vb::UCase(vb::CStr(field)), vb::UCase(vb::CStr(value)));
    int c = 0;
    try {
        c = Criteria::compare(field, value);
    } catch (const ComError&) {
        return false;  // a value of another kind never matches
    }
    if (op == "=") return c == 0;
    if (op == "<>") return c != 0;
    if (op == "<") return c < 0;
    if (op == "<=") return c <= 0;
    if (op == ">") return c > 0;
    return c >= 0;
}

bool evaluate(const Criteria::Node& node, std::span<const Variant> row) {
    switch (node.kind) {
        case Criteria::Node::And: return evaluate(*node.left, row) && evaluate(*node.right, row);
        case Criteria::Node::Or: return evaluate(*node.left, row) || evaluate(*node.right, row);
        default: return test(row[node.field], node.op, node.value);
    }
}

}  // namespace

Criteria Criteria::parse(std::string_view text, const RowStore& store, bool singleClause) {
    Parser parser(text, store);
    Criteria criteria;
    criteria.root_ = singleClause ? parser.clause() : parser.expression();
    if (!parser.atEnd()) invalid();
    return criteria;
}

bool Criteria::matches(std::span<const Variant> row) const { return evaluate(*root_, row); }

int Criteria::compare(const Variant& a, const Variant& b) {
    const Variant& x = a.deref();
    const Variant& y = b.deref();
    if (x.isNull() || y.isNull()) return x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
    const std::uint16_t tx = x.valueType(), ty = y.valueType();
    if (tx == vtDate || ty == vtDate) {
        const double dx = vb::CDate(x).value, dy = vb::CDate(y).value;
        return dx < dy ? -1 : (dx > dy ? 1 : 0);
    }
    if (isNumberKind(tx) || isNumberKind(ty)) {
        if (tx == vtR4 || tx == vtR8 || ty == vtR4 || ty == vtR8) {
            const double dx = vb::CDbl(x), dy = vb::CDbl(y);
            return dx < dy ? -1 : (dx > dy ? 1 : 0);
        }
        const auto order = vb::CDec(x) <=> vb::CDec(y);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const int c = vb::CompareText(vb::CStr(x), vb::CStr(y));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace kx::ado
