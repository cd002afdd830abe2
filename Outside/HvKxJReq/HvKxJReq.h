// The interfaces of the outside ERP requisition bridge HvKxJReq that the requisition library calls:
// handing a requisition over ("HvKxJReq.Requisition"), transferring its orders
// ("HvKxJReq.PurchaseOrder") and changing a requisition the ERP already holds
// ("HvKxJReq.ModRequisition"). Callers create the classes directly by ProgID, not through the factory.
//
// The library here is a stand-in: it talks to no ERP. Every call is written to one record per process
// and answered from answers a caller sets ("HvKxJReq.BridgeRecord", IBridgeRecord), so tests and
// scripts can choose what the ERP says and read what it was handed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/com/Object.h"
#include "Platform/com/Variant.h"

namespace kx {

class IHvRequisition : public virtual Object {
public:
    // The caller's session; set first.
    virtual void setSession(const ObjectPtr& value) = 0;
    virtual void setPublicSector(const Variant& value) = 0;
    virtual void setWorkFlowFlag(const Variant& value) = 0;
    // The requisition id as decimal text.
    virtual bool Load(const std::string& ReqID) = 0;
    virtual bool Send(Variant& ReqID) = 0;
    virtual bool Confirm(Variant& ReqID) = 0;
};

class IHvPurchaseOrder : public virtual Object {
public:
    virtual void setSession(const ObjectPtr& value) = 0;
    virtual bool Transfer(std::int32_t ReqID) = 0;
    virtual std::int16_t POTransferCount(std::int32_t ReqID) = 0;
    virtual std::int16_t ReqTransferCount(std::int32_t ReqID) = 0;
};

class IHvModRequisition : public virtual Object {
public:
    virtual void setSession(const ObjectPtr& value) = 0;
    virtual bool Modify(std::int32_t& ReqID) = 0;
    virtual bool Exists(std::int32_t ReqID) = 0;
    // Status letters: "A" approved, "X" cancelled.
    virtual bool UpdateERPReqStatus(std::int32_t ReqID, const std::string& Status) = 0;
};

// "HvKxJReq.BridgeRecord": what the stand-in was handed, in order ("Requisition.Load 12",
// "Requisition.PublicSector True", "ModRequisition.UpdateERPReqStatus 12 A" ...), and the answers it
// gives, by member name ("Load", "Send", "Confirm", "Transfer", "POTransferCount", "ReqTransferCount",
// "Modify", "Exists", "UpdateERPReqStatus"). Until set, an ERP that accepts everything, holds no
// requisition and has one requisition and no order to transfer.
class IBridgeRecord : public virtual Object {
public:
    // Drops the record and puts every answer back to its default.
    virtual void Clear() = 0;
    virtual void SetAnswer(const std::string& Member, const Variant& Answer) = 0;
    virtual std::vector<std::string> entries() const = 0;
};

}  // namespace kx
