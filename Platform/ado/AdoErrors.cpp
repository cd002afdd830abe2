#include "Platform/ado/AdoErrors.h"

#include <map>

#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"

namespace kx::ado {

std::string adoErrorText(std::int32_t number) {
    static const std::map<std::int32_t, std::string> texts = {
        {adErrProviderFailed, "Provider did not perform the requested operation."},
        {adErrInvalidArgument,
         "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."},
        {adErrNoCurrentRecord,
         "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
         "record."},
        {adErrIllegalOperation, "Operation is not allowed in this context."},
        {adErrInTransaction, "Connection object cannot be explicitly closed while in a transaction."},
        {adErrFeatureNotAvailable, "Object or provider is not capable of performing requested operation."},
        {adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal."},
        {adErrObjectInCollection, "Object is already in collection. Cannot append."},
        {adErrObjectNotSet, "Object is no longer valid."},
        {adErrDataConversion, "Application uses a value of the wrong type for the current operation."},
        {adErrObjectClosed, "Operation is not allowed when the object is closed."},
        {adErrObjectOpen, "Operation is not allowed when the object is open."},
        {adErrProviderNotFound, "Provider cannot be found. It may not be properly installed."},
        {adErrBoundToCommand,
         "Cannot change the ActiveConnection property of a Recordset object which has a Command object as its source."},
        {adErrInvalidParamInfo,
         "Parameter object is improperly defined. Inconsistent or incomplete information was provided."},
        {adErrInvalidConnection,
         "The connection cannot be used to perform this operation. It is either closed or invalid in this context."},
    };
    const auto it = texts.find(number);
    return it != texts.end() ? it->second : "Unspecified error";
}

void raiseAdoError(std::int32_t number, const std::string& source) { raiseError(number, source, adoErrorText(number)); }

void raiseItemNotFound(const std::string& source, const std::string& asked) {
    raiseError(adErrItemNotFound, source, adoErrorText(adErrItemNotFound) + " (" + asked + ")");
}

std::string itemAsked(const Variant& key) {
    if (key.isNull()) return "Null";
    if (key.isObject()) return "Object";
    if (key.isArray()) return "Array";
    return vb::CStr(key);
}

void raiseProviderError(std::int32_t number, const std::string& source, const std::string& text) {
    raiseError(number, source, text);
}

}  // namespace kx::ado
