/*
 * Passes each smart-form call on to a worker and turns the worker's failure into its own. The four
 * value operations differ only in the FormLines they pick; the private values and save do the
 * rest, and GetDescription follows the same pattern. Each call builds its own SFormAccess, which
 * lives until the work is done. The dispatch table and the registration at the end let callers
 * reach the class and its members by name.
 */
#include "Server/KxSF/SFormReqItem.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxSF/SFormAccess.h"

namespace kx::sf {

SFormReqItem::SFormReqItem() : ClassFrame({"SFormReqItem", "Velmora Smart Forms 03"}) {}

// The tests expect this spelling, capital T included, so tidying it would change every location
// recorded here.
std::string SFormReqItem::at(std::string_view member) { return "SFormReqITem::" + std::string(member); }

std::shared_ptr<ado::Recordset> SFormReqItem::GetDescription(const std::shared_ptr<IKxSession>& p_Session,
                                                             std::int32_t nSmartFormID, const Variant&) {
    return runAt(at("GetDescription"), [&] {
        SFormAccess access;
        auto rows = access.GetDescription(p_Session, nSmartFormID);
        // A form without fields comes back as an empty recordset, so null means failure alone. The
        // worker holds the reason and is gone when the lambda ends, so it has to be raised on from
        // here.
        if (!rows) utility::raiseFailureOf(access);
        return rows;
    });
}

std::shared_ptr<ado::Recordset> SFormReqItem::values(const FormLines& lines, const std::shared_ptr<IKxSession>& session,
                                                     std::int32_t document, std::int32_t line, std::int32_t form) {
    return runAt(at(lines.read), [&] {
        SFormAccess access;
        auto rows = access.values(lines, session, document, line, form);
        if (!rows) utility::raiseFailureOf(access);
        return rows;
    });
}

bool SFormReqItem::save(const FormLines& lines, const std::shared_ptr<IKxSession>& session, std::int32_t document,
                        std::int32_t line, std::int32_t form, const Variant& names, const Variant& values) {
    return runAt(at(lines.save), [&] {
        // The reason of a failed save stays in Error, so the page can tell the user why.
        SFormAccess access;
        if (!access.save(lines, session, document, line, form, names, values)) utility::raiseFailureOf(access);
        return true;
    });
}

// The last argument is there for the interface's sake and stays unnamed, as nothing here reads it.
std::shared_ptr<ado::Recordset> SFormReqItem::GetValues(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t nReqID, std::int32_t nLineNum,
                                                        std::int32_t nSmartFormID, const Variant&) {
    return values(kReqLines, p_Session, nReqID, nLineNum, nSmartFormID);
}

std::shared_ptr<ado::Recordset> SFormReqItem::GetValuesFromPO(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t nPOID, std::int32_t nLineNum,
                                                              std::int32_t nSmartFormID, const Variant&) {
    return values(kPOLines, p_Session, nPOID, nLineNum, nSmartFormID);
}

bool SFormReqItem::Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nReqID, std::int32_t nLineNum,
                        std::int32_t nSmartFormID, const Variant& arrNames, const Variant& arrValues, const Variant&) {
    // With kReqLines the worker runs SmartFormReqItem_Del and SmartFormReqItem_Ins and asks for
    // "ree" or "rec"; SaveToPO picks kPOLines and so asks for "poe".
    return save(kReqLines, p_Session, nReqID, nLineNum, nSmartFormID, arrNames, arrValues);
}

bool SFormReqItem::SaveToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nPOID, std::int32_t nLineNum,
                            std::int32_t nSmartFormID, const Variant& arrNames, const Variant& arrValues,
                            const Variant&) {
    return save(kPOLines, p_Session, nPOID, nLineNum, nSmartFormID, arrNames, arrValues);
}

const DispatchTable& SFormReqItem::dispatchTable() const {
    static const DispatchTable table = [] {
        // Stands in for p_CustomData when a caller by name leaves it out: the default arguments in
        // the header serve direct C++ calls only. The table is built on the first call and shared
        // by all objects of the class.
        const Variant missing = Variant::missing();
        return Dispatch<SFormReqItem>()
            .extends(frameMembersWithoutSuccess())
            .set("Error", &SFormReqItem::setError)
            .let("ID", &SFormReqItem::setID)
            .let("ReqID", &SFormReqItem::setReqID)
            .let("ReqLineNum", &SFormReqItem::setReqLineNum)
            .method("GetDescription", &SFormReqItem::GetDescription, {missing})
            .method("GetValues", &SFormReqItem::GetValues, {missing})
            .method("GetValuesFromPO", &SFormReqItem::GetValuesFromPO, {missing})
            .method("Save", &SFormReqItem::Save, {missing})
            .method("SaveToPO", &SFormReqItem::SaveToPO, {missing})
            .build();
    }();
    return table;
}

KX_REGISTER_CLASS("KxSF03.SFormReqItem", SFormReqItem);

}  // namespace kx::sf
