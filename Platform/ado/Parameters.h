// ADODB.Parameters: a command's parameters in position order; items by ordinal or by name (the first
// with that name, compared without regard to case). Names may repeat: values go by position.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"

namespace kx::ado {

class Parameter;

class Parameters : public virtual Object {
public:
    // refresh fills the collection from what the data source knows of the command (Parameters.Refresh).
    explicit Parameters(std::function<void(Parameters&)> refresh = {});

    // 3001 for an object that is no Parameter, 3367 for one already in the collection, 3708 for a
    // variable-length type without a size.
    void Append(const ObjectPtr& parameter);
    // The same for a caller that holds a Parameter already, without asking the object what it is.
    void Append(std::shared_ptr<Parameter> parameter);
    void Delete(const Variant& index);
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    std::shared_ptr<Parameter> Item(const Variant& index) const;  // 3265 when absent
    void Refresh();

    const DispatchTable& dispatchTable() const override;
    VariantList enumerate() override;

    const std::vector<std::shared_ptr<Parameter>>& items() const { return items_; }
    // Room for `more` parameters besides those held, for a caller that appends a known number.
    void reserve(std::size_t more) { items_.reserve(items_.size() + more); }
    void clear() {
        items_.clear();
        held_.clear();
    }

private:
    std::size_t position(const Variant& index) const;
    bool holds(const Parameter* parameter) const;

    std::vector<std::shared_ptr<Parameter>> items_;
    // The parameters held, to refuse one appended twice without a search: a procedure taking a set of
    // lines has thousands of parameters. A short list (every call has one) is searched instead, and the
    // set is made only once the list grows past kSearched: a node for each parameter of each call cost
    // more than the search.
    static constexpr std::size_t kSearched = 32;
    std::unordered_set<const Parameter*> held_;
    std::function<void(Parameters&)> refresh_;
};

}  // namespace kx::ado
