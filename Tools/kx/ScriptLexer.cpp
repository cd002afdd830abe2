#include "Tools/kx/ScriptLexer.h"

#include <cctype>

#include "Platform/com/ComError.h"

namespace kx::script {
namespace {

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

void raiseSyntaxError(std::string_view script, int line, int column, const std::string& what) {
    raiseError(vbErrSyntax, "kx script",
               "Syntax error at " + std::string(script) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                   ": " + what);
}

std::vector<Token> tokenize(std::string_view src, std::string_view script) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0, lineStart = 0, tokenStart = 0;
    auto column = [&](std::size_t at) { return static_cast<int>(at - lineStart) + 1; };
    auto push = [&](Token::Kind k, std::string text) {
        out.push_back(Token{k, std::move(text), line, column(tokenStart)});
    };
    auto syntaxError = [&](const std::string& what) { raiseSyntaxError(script, line, column(tokenStart), what); };
    while (i < src.size()) {
        const char c = src[i];
        tokenStart = i;
        if (c == '\n') {
            push(Token::Newline, "\n");
            ++line;
            ++i;
            lineStart = i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '\'' || (c == '#' && (i + 1 >= src.size() || !std::isdigit(static_cast<unsigned char>(src[i + 1]))))) {
            // A comment: "'" as in VB, "#" as in shell scripts (a date literal starts with "#" and a digit).
            while (i < src.size() && src[i] != '\n') ++i;
            continue;
        }
        if (c == '_' && (i + 1 >= src.size() || src[i + 1] == '\n' || src[i + 1] == '\r')) {
            // Line continuation.
            while (i < src.size() && src[i] != '\n') ++i;
            ++i;
            ++line;
            lineStart = i;
            continue;
        }
        if (c == ':') {
            push(Token::Newline, ":");
            ++i;
            continue;
        }
        if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= src.size() || src[i] == '\n') syntaxError("unterminated string");
                if (src[i] == '"') {
                    if (i + 1 < src.size() && src[i + 1] == '"') {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += src[i++];
            }
            push(Token::String, text);
            continue;
        }
        if (c == '#') {
            const auto end = src.find('#', i + 1);
            if (end == std::string_view::npos) syntaxError("unterminated date literal");
            push(Token::Date, std::string(src.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < src.size() && std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
            std::size_t j = i;
            while (j < src.size() && (std::isdigit(static_cast<unsigned char>(src[j])) || src[j] == '.')) ++j;
            if (j < src.size() && (src[j] == 'e' || src[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < src.size() && (src[k] == '+' || src[k] == '-')) ++k;
                if (k < src.size() && std::isdigit(static_cast<unsigned char>(src[k]))) {
                    j = k;
                    while (j < src.size() && std::isdigit(static_cast<unsigned char>(src[j]))) ++j;
                }
            }
            if (j < src.size() && (src[j] == '@' || src[j] == '&' || src[j] == '#' || src[j] == '!' || src[j] == '%'))
                ++j;
            push(Token::Number, std::string(src.substr(i, j - i)));
            i = j;
            continue;
        }
        if (c == '&' && i + 1 < src.size() && (src[i + 1] == 'H' || src[i + 1] == 'h')) {
            std::size_t j = i + 2;
            while (j < src.size() && std::isxdigit(static_cast<unsigned char>(src[j]))) ++j;
            push(Token::Number, std::string(src.substr(i, j - i)));
            i = j;
            continue;
        }
        if (identStart(c)) {
            std::size_t j = i;
            while (j < src.size() && identPart(src[j])) ++j;
            push(Token::Identifier, std::string(src.substr(i, j - i)));
            i = j;
            continue;
        }
        if (c == '[') {
            // [Bracketed names] may hold blanks, as field names do.
            const auto end = src.find(']', i);
            if (end == std::string_view::npos) syntaxError("unterminated [name]");
            push(Token::Identifier, std::string(src.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        static const char* const twoChar[] = {"<>", "<=", ">="};
        bool matched = false;
        for (const char* op : twoChar) {
            if (src.substr(i, 2) == op) {
                push(Token::Operator, op);
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (std::string_view("+-*/\\^&=<>(),.;").find(c) != std::string_view::npos) {
            push(Token::Operator, std::string(1, c));
            ++i;
            continue;
        }
        syntaxError(std::string("unexpected character '") + c + "'");
    }
    tokenStart = i;
    push(Token::Newline, "\n");
    push(Token::End, "");
    return out;
}

}  // namespace kx::script
