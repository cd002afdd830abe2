/*
 * Cuts the source into a flat token list in one pass from left to right and turns bad input into a
 * syntax error that names its place. Each turn of the main loop notes where the token starts,
 * tries the token forms in a fixed order and moves past the one that fits. The order matters,
 * since several forms begin with the same character. Line number, line start and token start are
 * shared by the helpers that add tokens and raise errors, so they must be right before either is
 * called.
 */
#include "Tools/kx/ScriptLexer.h"

#include <unicode/utf8.h>

#include <cctype>
#include <cstdio>

#include "Platform/com/ComError.h"

namespace kx::script {
namespace {

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What a character the language does not know is called in a syntax error: a printable ASCII character
// as itself; any other by its code point, and the quotes a word processor puts in with the quote to write
// instead. A byte that starts no UTF-8 character is named as a byte.
std::string unexpectedCharacter(std::string_view src, std::size_t at) {
    const unsigned char first = static_cast<unsigned char>(src[at]);
    if (first > 0x20 && first < 0x7F) return std::string("unexpected character '") + src[at] + "'";
    std::int32_t end = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    // U8_NEXT moves end past the whole UTF-8 sequence and leaves c negative when the bytes are
    // ill-formed. The range from at to end is then exactly the character that is quoted below.
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(src.data()), end, static_cast<std::int32_t>(src.size()), c);
    char code[40];
    if (c < 0) {
        std::snprintf(code, sizeof code, "unexpected byte 0x%02X", first);
        return std::string(code) + " (a script is read as UTF-8)";
    }
    std::snprintf(code, sizeof code, "unexpected character U+%04X", static_cast<unsigned>(c));
    std::string what = code;
    // Control characters up to U+009F and the byte-order mark have no visible shape, so they are
    // given by code point alone.
    if (c > 0x9F && c != 0xFEFF) what += " '" + std::string(src.substr(at, end - at)) + "'";
    if (c == 0x201C || c == 0x201D || c == 0x201E || c == 0x201F || c == 0x00AB || c == 0x00BB)
        return what + ": use a straight quote (\")";
    if (c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x201B) return what + ": use a straight quote (')";
    if (c == 0xFEFF) return what + ": a byte-order mark is read only at the start of the script";
    return what;
}

}  // namespace

void raiseSyntaxError(std::string_view script, int line, int column, const std::string& what) {
    raiseError(vbErrSyntax, "kx script",
               "Syntax error at " + std::string(script) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                   ": " + what);
}

std::vector<Token> tokenize(std::string_view src, std::string_view script) {
    std::vector<Token> out;
    int line = 1;
    // A byte-order mark, which some editors write at the start of a UTF-8 file, is passed over.
    const std::size_t start = src.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // lineStart begins after the byte-order mark too, so the first visible character of the script
    // is still column 1.
    std::size_t i = start, lineStart = start, tokenStart = start;
    // Columns count bytes, not characters: a letter that takes two bytes in UTF-8 moves what
    // follows it by two.
    auto column = [&](std::size_t at) { return static_cast<int>(at - lineStart) + 1; };
    // Takes line as it is at the call, so a Newline token must be pushed before line is raised; it
    // then carries the number of the line it ends.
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
        // Must come before the identifier test, which would take "_" as a name. No Newline token
        // is pushed, so the parser sees one statement, while line and lineStart still advance for
        // error places. At the end of the source i ends up one past the size, which the loop
        // condition allows for.
        if (c == '_' && (i + 1 >= src.size() || src[i + 1] == '\n' || src[i + 1] == '\r')) {
            // Line continuation.
            while (i < src.size() && src[i] != '\n') ++i;
            ++i;
            ++line;
            lineStart = i;
            continue;
        }
        // The parser takes this as the end of a statement, and tells it from a real line end by
        // its text.
        if (c == ':') {
            push(Token::Newline, ":");
            ++i;
            continue;
        }
        if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                // syntaxError leaves by exception, so the reads below stay inside the source. The
                // place reported is the opening quote, because tokenStart has not moved.
                if (i >= src.size() || src[i] == '\n') syntaxError("unterminated string");
                if (src[i] == '"') {
                    // A doubled quote stands for one quote inside the string: "a""b" gives the
                    // text a"b.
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
            // The exponent is taken only if a digit follows it. 1e-3 is one token, while 2em gives
            // the number 2 and the name em.
            if (j < src.size() && (src[j] == 'e' || src[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < src.size() && (src[k] == '+' || src[k] == '-')) ++k;
                if (k < src.size() && std::isdigit(static_cast<unsigned char>(src[k]))) {
                    j = k;
                    while (j < src.size() && std::isdigit(static_cast<unsigned char>(src[j]))) ++j;
                }
            }
            // A type suffix has to touch the number: 5&x gives 5& and x, but 5 & x gives three
            // tokens with & as an operator.
            if (j < src.size() && (src[j] == '@' || src[j] == '&' || src[j] == '#' || src[j] == '!' || src[j] == '%'))
                ++j;
            push(Token::Number, std::string(src.substr(i, j - i)));
            i = j;
            continue;
        }
        // Tried before the operators, or the & of &HFF would be read as concatenation.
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
        // Two-character operators go first; otherwise <= would come out as < and =.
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
        syntaxError(unexpectedCharacter(src, i));
    }
    // The closing Newline ends a last line that has no line break, and End is always the last
    // token, which the parser relies on to stop.
    tokenStart = i;
    push(Token::Newline, "\n");
    push(Token::End, "");
    return out;
}

}  // namespace kx::script
