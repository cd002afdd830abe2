// The reconciliation of one purchase order: its header and its lines, held for the life of the object,
// read from the reconciliation views, edited by the caller and saved, with acceptance, removal and the
// lines' quantities. Every operation asks its privilege with its scope against the order's purchaser and
// organization, through the one document-access check, before anything is read or written; the data
// layer ReconcileAccess is made afresh for each operation. Failures land in Error under the location
// each operation has always recorded (several name ReconcileItems or carry one colon).
#pragma once
#include <memory>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxRecPO03.h"

namespace kx::recpo {

class ReconcileAccess;

class ReconcileOrder : public utility::ClassFrame, public IReconcileOrder {
public:
    ReconcileOrder();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    std::shared_ptr<IReconcileHeader> ReconcileHeader() const override { return header_; }
    std::shared_ptr<IReconcileItems> ReconcileItems() const override { return items_; }

    bool Accept(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool AddItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_CostCenterID,
                  const std::shared_ptr<IPOItems>& p_Items, const Variant& p_CustomData = Variant::missing()) override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                   const std::string& p_LockHolderGUId, const Variant& p_CustomData = Variant::missing()) override;
    bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNumber = 0,
                  const Variant& p_CustomData = Variant::missing()) override;
    bool GetItemsWithinTrans(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                             std::int32_t p_POID, std::int32_t p_LineNumber = 0,
                             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                               std::int32_t p_LineNumber = 0,
                                               const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_UserName = Variant::missing(),
                                            const Variant& p_BorgName = Variant::missing(),
                                            const Variant& p_SortBy = Variant::missing(),
                                            const Variant& p_StatusList = Variant::missing(),
                                            const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session,
                      const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session,
                     const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                         const Variant& p_LineNumbers, const Variant& p_ShippedQtys, const Variant& p_BackOrderQtys,
                         const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    bool readItems(const std::shared_ptr<IKxSession>& session, std::int32_t poId, std::int32_t lineNumber,
                   const std::shared_ptr<IKxExecutor>& within, bool joined);

    std::shared_ptr<IReconcileHeader> header_;
    std::shared_ptr<IReconcileItems> items_;
};

}  // namespace kx::recpo
