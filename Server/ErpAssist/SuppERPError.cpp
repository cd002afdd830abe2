#include "Server/ErpAssist/SuppERPError.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"

namespace kx::erpassist {

KX_REGISTER_CLASS("ErpAssist03.SuppERPError", SuppERPError);

namespace {

constexpr std::int32_t kNoLocalizer = 50109;

// The length of the place number that starts at `at` (after a "&"), 0 for none: the longest run of
// digits, without a leading zero, that names a place with a value, as the highest places fill first
// ("&12" is place 12 when there are twelve values, else place 1 followed by the digit 2).
std::size_t placeLength(const std::string& text, std::size_t at, std::size_t places) {
    if (at >= text.size() || text[at] < '1' || text[at] > '9') return 0;
    std::size_t best = 0;
    std::size_t number = 0;
    for (std::size_t i = at; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        number = number * 10 + static_cast<std::size_t>(text[i] - '0');
        if (number > places) break;
        best = i - at + 1;
    }
    return best;
}

std::string textOf(const Variant& value) {
    try {
        return vb::CStr(value);
    } catch (const ComError&) {
        return "";  // a value without a text form (Null, an object) leaves its place empty
    }
}

}  // namespace

SuppERPError::SuppERPError() {
    const ObjectPtr created = createObject("ErpMsg409.Localizer");
    localizer_ = std::dynamic_pointer_cast<IErpLocalizer>(created);
    if (!localizer_)
        raiseError(kNoLocalizer, "SuppERPError!Class_Initialize", "Error loading error message resource file.");
}

void SuppERPError::setErrorDescription(const Variant& p_vErrorDescription) {
    const Variant& value = p_vErrorDescription.deref();
    if (value.isString()) {
        description_ = vb::CStr(value);
        return;
    }
    std::int32_t number = vb::CLng(value);
    description_ = localizer_->GetErrorText(number);
    number_ = number;
}

void SuppERPError::SetParms(const Variant& p_vMsgParms) {
    const Variant& value = p_vMsgParms.deref();
    if (!value.isArray()) raiseVbError(vbErrTypeMismatch);
    const SafeArray& array = value.array();
    const std::int32_t lower = array.lbound();
    const std::int32_t upper = array.ubound();
    std::vector<std::string> parms(upper < 0 ? 0 : static_cast<std::size_t>(upper) + 1);
    for (std::int32_t i = std::max(lower, 0); i <= upper; ++i)
        parms[static_cast<std::size_t>(i)] = textOf(array.elements()[static_cast<std::size_t>(i - lower)]);
    parms_ = std::move(parms);
}

// One pass over the text: a value put in is never searched again, so a value that holds a place
// ("&1" as the first value) stays as it is instead of being filled over and over.
std::string SuppERPError::buildMessage() const {
    if (!parms_) return description_;
    std::string out;
    for (std::size_t i = 0; i < description_.size(); ++i) {
        const std::size_t length = description_[i] == '&' ? placeLength(description_, i + 1, parms_->size()) : 0;
        if (length == 0) {
            out += description_[i];
            continue;
        }
        out += (*parms_)[std::stoul(description_.substr(i + 1, length)) - 1];
        i += length;
    }
    return out;
}

std::string SuppERPError::FormattedMessage() const {
    return objectName_ + (objectMethod_.empty() ? "" : "!" + objectMethod_) + " Error " + std::to_string(number_) +
           ": " + buildMessage();
}

void SuppERPError::raise(std::int32_t number, const std::string& source, const VariantList& parms) {
    SuppERPError error;
    error.setErrorDescription(Variant(number));
    error.SetParms(Variant(SafeArray::ofVariants(parms)));
    raiseError(number, source, error.buildMessage());
}

const DispatchTable& SuppERPError::dispatchTable() const {
    static const DispatchTable table = [] {
        Dispatch<SuppERPError> d;
        // The gateway's interface and the class's own, whose names carry the interface's prefix.
        for (const std::string prefix : {"", "ERPError_"}) {
            d.prop(prefix + "ObjectName", &SuppERPError::ObjectName, &SuppERPError::setObjectName)
                .prop(prefix + "ObjectMethod", &SuppERPError::ObjectMethod, &SuppERPError::setObjectMethod)
                .prop(prefix + "ErrorNumber", &SuppERPError::ErrorNumber, &SuppERPError::setErrorNumber)
                .prop(prefix + "ErrorDescription", &SuppERPError::ErrorDescription, &SuppERPError::setErrorDescription)
                .method(prefix + "SetParms", &SuppERPError::SetParms)
                .method(prefix + "FormattedMessage", &SuppERPError::FormattedMessage);
        }
        return d.build();
    }();
    return table;
}

}  // namespace kx::erpassist
