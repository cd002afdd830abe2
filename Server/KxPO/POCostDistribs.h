// The cost distributions of one order line on the shared Collection, with the line's lists, its
// deletion and the two saves. A save deletes the line's distributions and inserts the new ones in
// one transaction: a failing row leaves the stored ones as they were. Every database operation asks
// the privilege against the order's own purchaser and organization. The recorded locations have one
// colon ("POCostDistribs:Save"), the sources of the class's own errors two.
#pragma once
#include <memory>

#include "Platform/com/Collection.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POCostDistribs : public utility::ClassFrame, public IPOCostDistribs {
public:
    POCostDistribs();

    std::int32_t Count() const override { return items_->Count(); }
    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    void Add(const std::shared_ptr<IPOCostDistrib>& p_POCostDistrib, const std::string& sKey = "",
             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<IPOCostDistrib> Item(const Variant& vntIndexKey,
                                         const Variant& p_CustomData = Variant::missing()) const override;
    void Remove(const Variant& vntIndexKey) override;
    Variant NewEnum() const override;

    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNum,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNum,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListCostCenters(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID,
                                                       const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                              std::int32_t p_LineNum,
                                              const Variant& p_CustomData = Variant::missing()) override;
    bool Save(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData = Variant::missing()) override;
    bool SaveCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNum,
                         const Variant& p_CostCenters, const Variant& p_DistribPcts,
                         const std::string& p_Delimiter = ";",
                         const Variant& p_CustomData = Variant::missing()) override;

    VariantList enumerate() override { return items_->enumerate(); }
    const DispatchTable& dispatchTable() const override;

private:
    // The recorded location of a member: "POCostDistribs:<member>".
    static std::string at(std::string_view member);
    // Raises the member's refusal unless the user holds the code for the order.
    void require(const std::shared_ptr<IKxSession>& session, const std::string& code, std::int32_t poId,
                 std::int16_t message, const std::string& text, std::string_view member);
    // Runs a listing procedure; no row raises the member's message.
    std::shared_ptr<ado::Recordset> rows(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                         const ParamArray& values, std::int16_t noRows, const std::string& noRowsText,
                                         std::string_view member);
    // Both saves: the line's distributions deleted and `inserts` run, in one transaction on a kept
    // connection opened on `data`.
    template <class Inserts>
    static void replaceLine(IMDataAccess& data, const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                            std::int32_t lineNum, Inserts&& inserts);

    std::shared_ptr<Collection> items_;
};

}  // namespace kx::po
