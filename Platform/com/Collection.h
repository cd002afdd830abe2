// Visual Basic's Collection: items at 1-based positions, optionally under string keys compared
// without regard to case. Business classes keep their child objects in one (ReqItems, POItems ...).
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"

namespace kx {

class Collection : public virtual Object {
public:
    // key: a string, or Missing/Empty for none. before/after: a position or a key (at most one of them).
    // Raises 457 for a key already present, 5 for a bad key or position.
    void Add(const Variant& item, const Variant& key = Variant::missing(), const Variant& before = Variant::missing(),
             const Variant& after = Variant::missing());
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    // index: a position (9 when out of range) or a key (5 when absent).
    Variant Item(const Variant& index) const;
    void Remove(const Variant& index);
    bool Exists(const std::string& key) const;

    const DispatchTable& dispatchTable() const override;
    VariantList enumerate() override;

private:
    struct Entry {
        Variant value;
        std::string key;  // empty: no key
    };
    std::size_t position(const Variant& index) const;
    void forgetKey(const std::string& key);

    std::vector<Entry> items_;
    // The ASCII keys in upper case, so a key is found at once among thousands of items (a response's
    // lines are added under keys one by one); the others are compared one by one, as the text rules
    // for them are not a simple case fold.
    std::unordered_set<std::string> asciiKeys_;
    std::size_t otherKeys_ = 0;
};

}  // namespace kx
