// The error numbers of the XML layer. A parse error carries libxml2's own code when the parser found
// the fault, or one of the codes below when this layer refused the document; callers only test for 0.
#pragma once
#include <cstdint>

namespace kx::xml {

// Refusals of this layer, numbered above every code libxml2 uses.
inline constexpr std::int32_t xmlErrEmptyDocument = 10000;
inline constexpr std::int32_t xmlErrDocumentTooLarge = 10001;
inline constexpr std::int32_t xmlErrTooDeep = 10002;
inline constexpr std::int32_t xmlErrDoctypeRefused = 10003;
inline constexpr std::int32_t xmlErrExternalDtdRefused = 10004;
inline constexpr std::int32_t xmlErrEntityRefused = 10005;  // an external or a parameter entity
inline constexpr std::int32_t xmlErrXIncludeRefused = 10006;
inline constexpr std::int32_t xmlErrPathRefused = 10007;  // a URL, or a path outside the allowed folders
inline constexpr std::int32_t xmlErrFileUnreadable = 10008;
inline constexpr std::int32_t xmlErrTooManyAttributes = 10009;  // in one element

// Raised by transformNode when the style sheet does not compile or the transform fails (E_FAIL).
inline constexpr std::int32_t xmlErrTransformFailed = static_cast<std::int32_t>(0x80004005u);

}  // namespace kx::xml
