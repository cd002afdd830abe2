// Splits a kx script into tokens. The language is a small Visual Basic Script dialect: what the
// original's script callers wrote to create objects by ProgID and drive them by name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kx::script {

struct Token {
    enum Kind { Identifier, Number, String, Date, Operator, Newline, End } kind;
    std::string text;  // identifiers as written; string literals unquoted; numbers as written
    int line = 0;
    int column = 0;  // 1 for the line's first character
};

// Raises a ComError (number 1002, "Syntax error") on bad input, its description naming the place as
// "<script>:<line>:<column>" (script: the file's name as given).
std::vector<Token> tokenize(std::string_view source, std::string_view script);

// The syntax error of a script: "Syntax error at <script>:<line>:<column>: <what>".
[[noreturn]] void raiseSyntaxError(std::string_view script, int line, int column, const std::string& what);

}  // namespace kx::script
