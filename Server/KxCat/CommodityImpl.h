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

    // The object as one node of a rebuild's stack, as scripts see it: its specification row, its open
    // range and the node below it. "includes" is the include value.
    std::int32_t commodityID() const { return node_.commodityID; }
    void setCommodityID(std::int32_t value) { node_.commodityID = value; }
    bool recursive() const { return node_.recursive; }
    void setRecursive(bool value) { node_.recursive = value; }
    std::int32_t includes() const { return node_.include; }
    void setIncludes(std::int32_t value) { node_.include = value; }
    std::int32_t lower() const { return node_.lower; }
    void setLower(std::int32_t value) { node_.lower = value; }
    std::int32_t upper() const { return node_.upper; }
    void setUpper(std::int32_t value) { node_.upper = value; }
    std::shared_ptr<ICommodityImpl> prev() const { return prev_; }
    void setPrev(const std::shared_ptr<ICommodityImpl>& value) { prev_ = value; }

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

    Node node_;
    std::shared_ptr<ICommodityImpl> prev_;
    std::shared_ptr<IMDataAccess> executor_;
    std::int32_t borgID_ = 0;
    std::int32_t supplierID_ = 0;
};

}  // namespace kx::cat
