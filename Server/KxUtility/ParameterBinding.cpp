#include "Server/KxUtility/ParameterBinding.h"

#include <array>
#include <charconv>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/Util.h"

namespace kx::utility {
namespace {

bool isFloating(std::uint16_t type) { return type == vtCurrency || type == vtR4 || type == vtR8; }

// Text as it is sent: on Oracle 8 without its outer blanks, and never empty there.
std::string textSent(const std::string& text, bool oracle) {
    if (!oracle) return text;
    const std::string trimmed = vb::Trim(text);
    return trimmed.empty() ? " " : trimmed;
}

std::int32_t textSize(const std::string& text) { return Util::MaxLong(1, vb::Len(text)); }

// Len(CStr(v)); a whole number's length is counted without making its text.
std::int32_t textLength(const Variant& v) {
    switch (v.valueType()) {
        case vtI2:
        case vtI4:
        case vtUI1: {
            std::array<char, 24> digits;
            const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v.rawInt()).ptr;
            return static_cast<std::int32_t>(end - digits.data());
        }
        default: return vb::Len(vb::CStr(v));
    }
}

}  // namespace

void ParameterBinding::append(ado::Command& command, const std::string& name, const Variant& value,
                              std::int32_t direction, bool oracle) {
    const Variant& v = value.deref();
    const auto type = v.valueType();
    auto& parameters = *command.Parameters();
    if (type == vtString) {
        // Sent as it is but on Oracle, without a copy of the text on the way.
        const std::int32_t size = textSize(v.rawString());
        parameters.Append(oracle ? command.CreateParameter(name, ado::adVarWChar, direction, size,
                                                           Variant(textSent(v.rawString(), oracle)))
                                 : command.CreateParameter(name, ado::adVarWChar, direction, size, v));
        return;
    }
    if (type == vtDecimal || (oracle && isFloating(type))) {
        auto parameter = command.CreateParameter(name, ado::adDecimal, direction, 20, Variant(vb::CDec(v)));
        parameters.Append(parameter);
        parameter->setPrecision(19);
        parameter->setNumericScale(4);
        return;
    }
    parameters.Append(command.CreateParameter(name, Util::VarTypeToAdo(v), direction, textLength(v), v));
}

void ParameterBinding::appendRange(ado::Command& command, const ValueList& values, std::int32_t first,
                                   std::int32_t last, std::int32_t direction, bool oracle) {
    if (last > 32766) raiseVbError(vbErrOverflow);
    if (last >= first) command.Parameters()->reserve(static_cast<std::size_t>(last - first) + 1);
    for (std::int32_t i = first; i <= last; ++i)
        append(command, "@P" + std::to_string(i), values.at(i), direction, oracle);
}

void ParameterBinding::refill(ado::Parameter& parameter, const Variant& value, bool oracle) {
    const Variant& v = value.deref();
    const auto type = v.valueType();
    if (type == vtString) {
        parameter.setSize(textSize(v.rawString()));
        parameter.setValue(Variant(textSent(v.rawString(), oracle)));
        return;
    }
    parameter.setValue(oracle && isFloating(type) ? Variant(vb::CDec(v)) : v);
}

ValueList ValueList::of(const VariantList& arguments, bool unwrapOneArray) {
    if (unwrapOneArray && arguments.size() == 1 && arguments[0].valueType() == (vtArray | vtVariant)) {
        const SafeArray& inner = arguments[0].array();
        return ValueList{std::span<const Variant>(inner.elements()), inner.lbound()};
    }
    return ValueList{std::span<const Variant>(arguments), 0};
}

const Variant& ValueList::at(std::int32_t index) const {
    if (index < lower || index > upper()) raiseVbError(vbErrSubscriptOutOfRange);
    return values[static_cast<std::size_t>(index - lower)];
}

}  // namespace kx::utility
