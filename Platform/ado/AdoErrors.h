// The errors of the data-access layer: ADO's own (3001 ... 3709, raised with ADO's texts and an
// "ADODB.<object>" source) and the provider errors that engines report (OLE DB numbers, engine text).
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Variant.h"

namespace kx::ado {

inline constexpr std::int32_t adErrProviderFailed = 3000;
inline constexpr std::int32_t adErrInvalidArgument = 3001;
inline constexpr std::int32_t adErrNoCurrentRecord = 3021;
inline constexpr std::int32_t adErrIllegalOperation = 3219;
inline constexpr std::int32_t adErrInTransaction = 3246;
inline constexpr std::int32_t adErrFeatureNotAvailable = 3251;
inline constexpr std::int32_t adErrItemNotFound = 3265;
inline constexpr std::int32_t adErrObjectInCollection = 3367;
inline constexpr std::int32_t adErrObjectNotSet = 3420;
inline constexpr std::int32_t adErrDataConversion = 3421;
inline constexpr std::int32_t adErrObjectClosed = 3704;
inline constexpr std::int32_t adErrObjectOpen = 3705;
inline constexpr std::int32_t adErrProviderNotFound = 3706;
inline constexpr std::int32_t adErrBoundToCommand = 3707;
inline constexpr std::int32_t adErrInvalidParamInfo = 3708;
inline constexpr std::int32_t adErrInvalidConnection = 3709;

// Provider errors, with the numbers that OLE DB providers hand to ADO.
constexpr std::int32_t kProviderConnectFailed = -2147467259;  // E_FAIL: the data source could not be reached
constexpr std::int32_t kProviderCommandError = -2147217900;   // errors in the command text or the procedure
constexpr std::int32_t kProviderIntegrityViolation = -2147217873;
constexpr std::int32_t kProviderTimeout = -2147217871;
constexpr std::int32_t kProviderMultipleStep = -2147217887;  // a value the field or parameter cannot take
constexpr std::int32_t kProviderMissingParameters = -2147217904;
constexpr std::int32_t kProviderNoTransaction = -2147168242;
constexpr std::int32_t kProviderTransactionActive = -2147168237;
constexpr std::int32_t kProviderCommandTextNotSet = -2147217908;
constexpr std::int32_t kProviderCannotScrollBackward = -2147217884;
constexpr std::int32_t kProviderMalformedConnectionString = -2147217805;

std::string adoErrorText(std::int32_t number);

// Raises one of ADO's own errors with its standard text; source names the object ("ADODB.Recordset").
[[noreturn]] void raiseAdoError(std::int32_t number, const std::string& source);
// 3265 for the field or parameter asked for: ADO's text, then what was asked in brackets
// ("... name or ordinal. (Nope)", "... (7)"), so a wrong name is seen in the message itself.
[[noreturn]] void raiseItemNotFound(const std::string& source, const std::string& asked);
// A key as that message shows it: its text; "Null", "Object" or "Array" for one that has none.
std::string itemAsked(const Variant& key);
[[noreturn]] void raiseProviderError(std::int32_t number, const std::string& source, const std::string& text);

}  // namespace kx::ado
