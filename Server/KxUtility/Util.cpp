#include "Server/KxUtility/Util.h"

#include "Platform/ado/TypeMap.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::utility::Util {

std::string BuildLangResourceProgID(const std::shared_ptr<IKxSession>& session) {
    if (!session) return "";
    try {
        return "KxOvLang_" + session->LanguageCode() + "_" + session->CountryCode() + "03.Resource";
    } catch (...) {
        return "";
    }
}

// A server the installation lacks is the usual case (a locale without its own texts): it is tried
// without raising, and any other failure of a server passes over to the next as well.
std::shared_ptr<IResource> FirstLanguageServer(std::initializer_list<std::string> progIds) {
    std::shared_ptr<ICFactory> factory;
    try {
        factory = objectFactory();
    } catch (...) {
        return nullptr;
    }
    for (const auto& progId : progIds) {
        try {
            if (const ObjectPtr server = factory->TryCreateObject(progId)) return queryInterface<IResource>(server);
        } catch (...) {}
    }
    return nullptr;
}

ParamArray AsOneArgument(const ParamArray& args) {
    VariantList values;
    for (const auto& arg : args.items) values.push_back(arg.deref());
    return ParamArray{{Variant(SafeArray::ofVariants(values))}};
}

std::int32_t MaxLong(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

namespace {

// An ASCII string, the rule, is read without ICU.
bool namesOracle(const std::string& connectionString) {
    if (!ascii::isAscii(connectionString)) {
        return vb::InStr(vb::UCase(vb::Replace(connectionString, " ", "")), "ORACLE8") > 0;
    }
    // "ORACLE8" found in the string read without its blanks and case, without copying it: no proper
    // beginning of the mark recurs inside it, so a mismatch restarts at the character that broke it.
    constexpr std::string_view kMark = "ORACLE8";
    std::size_t matched = 0;
    for (const char c : connectionString) {
        if (c == ' ') continue;
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        matched = upper == kMark[matched] ? matched + 1 : (upper == kMark[0] ? 1 : 0);
        if (matched == kMark.size()) return true;
    }
    return false;
}

}  // namespace

// Asked on every ConnString assignment (each executor call, some 260 in an approval road), nearly always
// with the thread's one connection string: the thread keeps its last string and answer, and compares the
// next string whole instead of reading it again character by character.
bool IsOracle(const std::string& connectionString) {
    thread_local std::string lastString;
    thread_local bool lastAnswer = namesOracle(lastString);
    if (connectionString == lastString) return lastAnswer;
    const bool answer = namesOracle(connectionString);
    lastString = connectionString;
    lastAnswer = answer;
    return answer;
}

std::string CleanProviderError(const std::string& text) {
    if (vb::InStr(text, "MERANT") == 0) return text;
    const std::int32_t colon = vb::InStr(text, ":");
    const std::int32_t lineFeed = vb::InStr(text, "\n");
    const std::int32_t length = lineFeed - colon - 2;
    // A text whose first line feed does not follow its first ":" far enough cannot be cut; it is
    // kept whole so that the error still says what happened.
    if (length < 0) return text;
    return vb::Mid(text, colon + 2, length);
}

// The executors bind parameters by the same table the data-access layer types them with.
std::int32_t VarTypeToAdo(const Variant& value) { return ado::TypeMap::adoTypeOfVariant(value); }

namespace {

// The value to convert: a Field stands for its value.
Variant columnValue(const Variant& value) { return vb::valueOf(value); }

}  // namespace

std::int32_t NullToLong(const Variant& value) {
    const Variant v = columnValue(value);
    return v.isNull() ? 0 : vb::CLng(v);
}

std::int16_t NullToInteger(const Variant& value) {
    const Variant v = columnValue(value);
    return v.isNull() ? 0 : vb::CInt(v);
}

bool NullToBoolean(const Variant& value) {
    const Variant v = columnValue(value);
    if (v.isNull()) return false;
    // A comparison with the number 0: text compares by the number it reads as, or is a type mismatch.
    if (v.isString()) {
        double number = 0;
        if (!vb::parseNumber(v.rawString(), number)) raiseVbError(vbErrTypeMismatch);
        return number != 0;
    }
    return vb::CDbl(v) != 0;
}

Date NullToDate(const Variant& value) {
    const Variant v = columnValue(value);
    return v.isNull() ? Date{} : vb::CDate(v);
}

float NullToSingle(const Variant& value) {
    const Variant v = columnValue(value);
    return v.isNull() ? 0.0f : vb::CSng(v);
}

double NullToDouble(const Variant& value) {
    const Variant v = columnValue(value);
    return v.isNull() ? 0.0 : vb::CDbl(v);
}

Currency NullToCurrency(const Variant& value) {
    const Variant v = columnValue(value);
    return v.isNull() ? Currency{} : vb::CCur(v);
}

Variant NullToDecimal(const Variant& value) {
    const Variant v = columnValue(value);
    return Variant(v.isNull() ? Decimal() : vb::CDec(v));
}

}  // namespace kx::utility::Util
