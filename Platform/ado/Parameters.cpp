#include "Platform/ado/Parameters.h"

#include <algorithm>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/TypeMap.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

Parameters::Parameters(std::function<void(Parameters&)> refresh) : refresh_(std::move(refresh)) {}

void Parameters::Append(const ObjectPtr& object) { Append(std::dynamic_pointer_cast<Parameter>(object)); }

void Parameters::Append(std::shared_ptr<Parameter> parameter) {
    if (!parameter) raiseAdoError(adErrInvalidArgument, "ADODB.Parameters");
    if (holds(parameter.get())) raiseAdoError(adErrObjectInCollection, "ADODB.Parameters");
    const std::int32_t type = parameter->Type();
    if ((TypeMap::isText(type) || TypeMap::isBinary(type)) && parameter->Size() <= 0)
        raiseAdoError(adErrInvalidParamInfo, "ADODB.Parameters");
    items_.push_back(std::move(parameter));
    if (!held_.empty()) held_.insert(items_.back().get());
    else if (items_.size() > kSearched)
        for (const auto& item : items_) held_.insert(item.get());
}

// The set, once made, holds every parameter of the list; until then it is empty.
bool Parameters::holds(const Parameter* parameter) const {
    if (!held_.empty()) return held_.contains(parameter);
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item.get() == parameter; });
}

std::size_t Parameters::position(const Variant& index) const {
    const Variant key = vb::valueOf(index);
    if (key.isString()) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (vb::EqualsText(items_[i]->Name(), key.rawString())) return i;
        raiseItemNotFound("ADODB.Parameters", key.rawString());
    }
    std::int32_t ordinal = -1;
    try {
        ordinal = vb::CLng(key);
    } catch (const ComError&) {
        raiseItemNotFound("ADODB.Parameters", itemAsked(key));
    }
    if (ordinal < 0 || ordinal >= Count()) raiseItemNotFound("ADODB.Parameters", std::to_string(ordinal));
    return static_cast<std::size_t>(ordinal);
}

void Parameters::Delete(const Variant& index) {
    const auto at = items_.begin() + static_cast<std::ptrdiff_t>(position(index));
    held_.erase(at->get());
    items_.erase(at);
}

std::shared_ptr<Parameter> Parameters::Item(const Variant& index) const { return items_[position(index)]; }

void Parameters::Refresh() {
    if (refresh_) refresh_(*this);
}

VariantList Parameters::enumerate() {
    VariantList out;
    for (const auto& p : items_) out.emplace_back(p);
    return out;
}

const DispatchTable& Parameters::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Parameters>()
            .method("Append", static_cast<void (Parameters::*)(const ObjectPtr&)>(&Parameters::Append))
            .method("Delete", &Parameters::Delete)
            .get("Count", &Parameters::Count)
            .get("Item", &Parameters::Item)
            .method("Refresh", &Parameters::Refresh)
            .defaultMember("Item")
            .build();
    return table;
}

}  // namespace kx::ado
