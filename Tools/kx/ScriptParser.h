// Parses kx script tokens into statements. The whole script is parsed before it runs, so a syntax
// error stops it before any object is created.
#pragma once
#include <string_view>

#include "Tools/kx/ScriptAst.h"

namespace kx::script {

// script: the file's name as the user gave it, for the place a syntax error names.
Block parse(std::string_view source, std::string_view script);

}  // namespace kx::script
