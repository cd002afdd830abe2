// The rebuild of the flattened commodity filters: for every organization and supplier with filter
// specifications, the nested and overlapping specifications (a commodity alone or its whole subtree,
// included or excluded) become disjoint ranges of the nested-set numbering, each with one signed value,
// so that a search decides a part's visibility with one range lookup per scope.
//
// The rebuild runs in one transaction under the data layer's key lock of the filter: a search sees the
// old filter or the new one, never an empty or half-built table, and two rebuilds run one after the other.
#pragma once
#include <memory>
#include <vector>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxCat03.h"

namespace kx::ado {
class Recordset;
}

namespace kx::cat {

class CommodityImpl : public utility::ClassFrame, public ICommodityImpl {
public:
    CommodityImpl();

    bool makeCommImpls(const std::shared_ptr<IKxSession>& p_Session,
                       const Variant& p_CustomData = Variant::missing()) override;
    bool deleteImplRows(const Variant& p_CustomData = Variant::missing()) override;
    bool makeImplRow(std::int32_t p_lower, std::int32_t p_upper, std::int32_t p_include,
                     const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // One specification row, and on the stack one open range with its value.
    struct Node {
        std::int32_t commodityID = 0;
        bool recursive = true;
        std::int32_t include = 0;
        std::int32_t lower = 0;
        std::int32_t upper = 0;
    };

    bool startDataAccess(const std::shared_ptr<IKxSession>& session);
    // The rows of a command text, read whole; nothing when the executor fails.
    std::shared_ptr<ado::Recordset> makeRecordSet(const std::string& text);
    // Flattens every organization and supplier with specifications, one after the other.
    bool flattenAll();
    // Flattens the stored filter rows (Cat_CommFilterSpec) of the current organization and supplier.
    bool makeImpl();
    bool writeRange(const Node& node) { return makeImplRow(node.lower, node.upper, node.include); }

    std::shared_ptr<IMDataAccess> executor_;
    std::int32_t borgID_ = 0;
    std::int32_t supplierID_ = 0;
};

}  // namespace kx::cat
