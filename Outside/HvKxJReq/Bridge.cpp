// The stand-in ERP bridge: its three classes write every call into the process's one record and
// answer from the answers set there.
#include <map>
#include <mutex>

#include "Outside/HvKxJReq/HvKxJReq.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"

namespace kx::hvkxjreq {
namespace {

// The answers in force until SetAnswer changes one, keyed by member name without the class. The
// value types fit the conversions at the calls: booleans go through CBool, the 16-bit counts
// through CInt.
std::map<std::string, Variant> defaultAnswers() {
    return {{"Load", Variant(true)},
            {"Send", Variant(true)},
            {"Confirm", Variant(true)},
            {"Transfer", Variant(true)},
            {"Modify", Variant(true)},
            {"Exists", Variant(false)},
            {"UpdateERPReqStatus", Variant(true)},
            {"ReqTransferCount", Variant(std::int16_t{1})},
            {"POTransferCount", Variant(std::int16_t{0})}};
}

// The state shared by all objects of the classes below, which have no fields of their own. The
// mutex guards both the entries and the answers, so take it before touching either.
struct Record {
    std::mutex mutex;
    // In call order, and growing until Clear.
    std::vector<std::string> entries;
    std::map<std::string, Variant> answers = defaultAnswers();
};

// A function-local static is constructed once, on first use, even when several threads arrive
// together.
Record& record() {
    static Record r;
    return r;
}

// Writes "<Class>.<member> <what>" and gives the answer set for the member.
Variant handed(const std::string& className, const std::string& member, const std::string& what) {
    // One lock covers both the entry and the lookup, so a Clear or SetAnswer from another thread
    // cannot fall between them. The mutex is not recursive: nothing called from here may lock it
    // again.
    std::lock_guard lock(record().mutex);
    record().entries.push_back(className + "." + member + (what.empty() ? "" : " " + what));
    // Looked up with find, because operator[] would add an empty answer for each member asked
    // about. A member without an answer, such as Session, gives an empty Variant.
    const auto found = record().answers.find(member);
    return found == record().answers.end() ? Variant() : found->second;
}

// For property setters, which have nothing to return: the call is recorded and the answer dropped,
// so an answer set for such a member has no effect.
void note(const std::string& className, const std::string& member, const std::string& what) {
    handed(className, member, what);
}

// Null is checked before CStr, so it shows up in the record as the word "Null" instead of going
// through the string conversion.
std::string text(const Variant& value) { return value.isNull() ? "Null" : vb::CStr(value); }

}  // namespace

class Requisition : public IHvRequisition {
public:
    // Only the fact that a session was set is recorded, not which object: the entry is
    // "Requisition.Session", with no trailing space because the last argument is empty.
    void setSession(const ObjectPtr&) override { note("Requisition", "Session", ""); }
    void setPublicSector(const Variant& value) override { note("Requisition", "PublicSector", text(value)); }
    void setWorkFlowFlag(const Variant& value) override { note("Requisition", "WorkFlowFlag", text(value)); }
    // Load("17") writes "Requisition.Load 17" and returns the answer set for "Load", true by
    // default. The entry is written before CBool converts the answer, so the call is on record
    // whatever the conversion does.
    bool Load(const std::string& ReqID) override { return vb::CBool(handed("Requisition", "Load", ReqID)); }
    bool Send(Variant& ReqID) override { return vb::CBool(handed("Requisition", "Send", text(ReqID))); }
    bool Confirm(Variant& ReqID) override { return vb::CBool(handed("Requisition", "Confirm", text(ReqID))); }

    const DispatchTable& dispatchTable() const override {
        // Session is registered with set because it takes an object, the other two properties with
        // let because they take plain values.
        static const DispatchTable table = Dispatch<Requisition>()
                                               .set("Session", &Requisition::setSession)
                                               .let("PublicSector", &Requisition::setPublicSector)
                                               .let("WorkFlowFlag", &Requisition::setWorkFlowFlag)
                                               .method("Load", &Requisition::Load)
                                               .method("Send", &Requisition::Send)
                                               .method("Confirm", &Requisition::Confirm)
                                               .build();
        return table;
    }
};

class PurchaseOrder : public IHvPurchaseOrder {
public:
    void setSession(const ObjectPtr&) override { note("PurchaseOrder", "Session", ""); }
    bool Transfer(std::int32_t ReqID) override {
        return vb::CBool(handed("PurchaseOrder", "Transfer", std::to_string(ReqID)));
    }
    // The count is the same for every ReqID, 0 by default against 1 for ReqTransferCount; the id
    // only goes into the record.
    std::int16_t POTransferCount(std::int32_t ReqID) override {
        return vb::CInt(handed("PurchaseOrder", "POTransferCount", std::to_string(ReqID)));
    }
    std::int16_t ReqTransferCount(std::int32_t ReqID) override {
        return vb::CInt(handed("PurchaseOrder", "ReqTransferCount", std::to_string(ReqID)));
    }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<PurchaseOrder>()
                                               .set("Session", &PurchaseOrder::setSession)
                                               .method("Transfer", &PurchaseOrder::Transfer)
                                               .method("POTransferCount", &PurchaseOrder::POTransferCount)
                                               .method("ReqTransferCount", &PurchaseOrder::ReqTransferCount)
                                               .build();
        return table;
    }
};

class ModRequisition : public IHvModRequisition {
public:
    void setSession(const ObjectPtr&) override { note("ModRequisition", "Session", ""); }
    bool Modify(std::int32_t& ReqID) override {
        return vb::CBool(handed("ModRequisition", "Modify", std::to_string(ReqID)));
    }
    bool Exists(std::int32_t ReqID) override {
        return vb::CBool(handed("ModRequisition", "Exists", std::to_string(ReqID)));
    }
    bool UpdateERPReqStatus(std::int32_t ReqID, const std::string& Status) override {
        // Both arguments go into one entry, parted by a space: 12 and "Open" give
        // "ModRequisition.UpdateERPReqStatus 12 Open".
        return vb::CBool(handed("ModRequisition", "UpdateERPReqStatus", std::to_string(ReqID) + " " + Status));
    }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<ModRequisition>()
                                               .set("Session", &ModRequisition::setSession)
                                               .method("Modify", &ModRequisition::Modify)
                                               .method("Exists", &ModRequisition::Exists)
                                               .method("UpdateERPReqStatus", &ModRequisition::UpdateERPReqStatus)
                                               .build();
        return table;
    }
};

// The control side of the record: it sets answers before the calls and reads the entries after
// them. Any instance will do, since all of them reach the same record.
class BridgeRecord : public IBridgeRecord {
public:
    void Clear() override {
        std::lock_guard lock(record().mutex);
        record().entries.clear();
        // Replaces the whole map, so changed answers return to their defaults and answers added
        // for other members disappear.
        record().answers = defaultAnswers();
    }
    void SetAnswer(const std::string& Member, const Variant& Answer) override {
        std::lock_guard lock(record().mutex);
        // Adds or replaces, and lasts until Clear. The name must match the member exactly, case
        // included. The value is stored as given and converted only when the member is called.
        record().answers[Member] = Answer;
    }
    std::vector<std::string> entries() const override {
        std::lock_guard lock(record().mutex);
        // Returns a copy made under the lock, so the caller can walk it while further calls are
        // recorded.
        return record().entries;
    }
    // The record as an array of texts, for scripts.
    Variant Entries() const {
        VariantList items;
        // entries() takes the lock itself and has released it before the loop starts, so this
        // method must not hold the mutex when calling it.
        for (const auto& e : entries()) items.emplace_back(e);
        return Variant(SafeArray::ofVariants(items));
    }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<BridgeRecord>()
                                               .method("Clear", &BridgeRecord::Clear)
                                               .method("SetAnswer", &BridgeRecord::SetAnswer)
                                               .get("Entries", &BridgeRecord::Entries)
                                               .build();
        return table;
    }
};

KX_REGISTER_CLASS("HvKxJReq.Requisition", Requisition);
KX_REGISTER_CLASS("HvKxJReq.PurchaseOrder", PurchaseOrder);
KX_REGISTER_CLASS("HvKxJReq.ModRequisition", ModRequisition);
KX_REGISTER_CLASS("HvKxJReq.BridgeRecord", BridgeRecord);

}  // namespace kx::hvkxjreq
