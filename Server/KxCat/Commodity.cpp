/*
 * Answers commodity queries by handing them to other components and copying their outcome into
 * this object. GetDesc and GetPath share commodityRows, which runs a stored procedure, while
 * GetTopLevel goes through GetChild to a part search. The reads clear recordCount_ first and do
 * their work inside run, with a null result and a step that clears Success supplied for failure.
 * MakeCommodityImpls passes the rebuild on and copies its error.
 */
#include "Server/KxCat/Commodity.h"

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxCat/DSN.h"
#include "Server/KxCat/PartSearch.h"

namespace kx::cat {

Commodity::Commodity() : ClassFrame({"Commodity", std::string(kCatTitle)}) {}

std::shared_ptr<ado::Recordset> Commodity::commodityRows(std::string_view member, const std::string& procedure,
                                                         const std::shared_ptr<IKxSession>& session, std::int32_t id,
                                                         std::int32_t cursorType, std::int32_t cursorLocation) {
    // Cleared before anything can fail, so that a failed call does not leave the previous call's
    // count behind.
    recordCount_ = 0;
    return run<Outcome::Untouched>(
        member,
        [&]() -> std::shared_ptr<ado::Recordset> {
            const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
            data->setConnString(utility::required(session).ConnectionString());
            data->setCommandType(ado::adCmdStoredProc);
            data->setTimeOut(DSN::GetTimeOut(session));
            data->setCursorType(cursorType);
            // 0 is the default of the optional argument and means that the caller chose no
            // location; the data access object then keeps its own.
            if (cursorLocation != 0) data->setCursorLocation(cursorLocation);
            data->setLockType(ado::adLockReadOnly);
            setSuccess(true);
            auto rows = data->SqlExecSpRs(procedure, ParamArray{{Variant(id)}});
            // The data access object reports failure through a flag. Raising it here sends it down
            // the same path as an exception from the setup above.
            if (!data->Success()) utility::raiseFailureOf(*data);
            // Without a recordset the count stays 0.
            if (rows) recordCount_ = rows->RecordCount();
            return rows;
        },
        nullptr, [&] { setSuccess(false); });
}

std::shared_ptr<ado::Recordset> Commodity::GetDesc(const std::shared_ptr<IKxSession>& p_Session,
                                                   std::int32_t p_CommodityID, std::int32_t p_oCursorType,
                                                   std::int32_t p_oCursorLocation, const Variant&) {
    return commodityRows("GetDesc", "Commodity_GetDesc", p_Session, p_CommodityID, p_oCursorType, p_oCursorLocation);
}

std::shared_ptr<ado::Recordset> Commodity::GetPath(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_CommID,
                                                   std::int32_t p_oCursorType, std::int32_t p_oCursorLocation,
                                                   const Variant&) {
    return commodityRows("GetPath", "Commodity_GetPath", p_Session, p_CommID, p_oCursorType, p_oCursorLocation);
}

std::shared_ptr<ado::Recordset> Commodity::GetChild(const std::shared_ptr<IKxSession>& p_Session,
                                                    std::int32_t p_ParentID, std::int32_t p_oCursorType,
                                                    std::int32_t p_oCursorLocation, bool p_CheckCommFilter,
                                                    bool p_AlwaysReturnUnknownComm, std::int32_t p_borgID,
                                                    const Variant&) {
    recordCount_ = 0;
    return run<Outcome::Untouched>(
        "GetChild",
        [&]() -> std::shared_ptr<ado::Recordset> {
            const auto search = create<IPartSearch>("KxCat03.PartSearch");
            // The search object is new for each call, so debug mode has to be passed on each time.
            if (debugMode_) search->setDebugMode(true);
            setSuccess(true);
            auto rows = search->GetCommodityGetChildRS(p_Session, p_ParentID, p_CheckCommFilter, p_oCursorType,
                                                       p_oCursorLocation, p_AlwaysReturnUnknownComm, p_borgID);
            // Copied before the success check, so the text of a failing query can still be read.
            // With debug mode off, the text of an earlier call stays in place.
            if (debugMode_) lastQueryString_ = search->LastQueryString();
            if (!search->Success()) utility::raiseFailureOf(*search);
            // The count comes from the search object here, not from the recordset as in
            // commodityRows.
            if (rows) recordCount_ = search->RecordCount();
            return rows;
        },
        nullptr, [&] { setSuccess(false); });
}

std::shared_ptr<ado::Recordset> Commodity::GetTopLevel(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_oCursorType, std::int32_t p_oCursorLocation,
                                                       const Variant&) {
    // Top-level commodities are the children of parent 0, read with the commodity filter on,
    // unknown commodities not asked for and borg 0. Failures are recorded under the name GetChild,
    // since that is where the work runs.
    return GetChild(p_Session, 0, p_oCursorType, p_oCursorLocation, true, false, 0);
}

bool Commodity::MakeCommodityImpls(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    const auto impl = create<ICommodityImpl>("KxCat03.CommodityImpl");
    setSuccess(true);
    const bool rebuilt = impl->makeCommImpls(p_Session);
    // CommodityImpl records the failure on itself, and that object is gone when this method
    // returns. Number, description and source are therefore copied here, with this method as the
    // location.
    if (!rebuilt) {
        setSuccess(false);
        const auto error = impl->Error();
        SetError(location("MakeCommodityImpls"), error->Number(), error->Description(), error->Location());
    }
    return rebuilt;
}

const DispatchTable& Commodity::dispatchTable() const {
    // Built on the first call and shared by all Commodity objects. The lists in braces are the
    // defaults of the trailing optional arguments and must match those in the class declaration:
    // for GetChild, cursor location 0, both flags false, borg 0 and no custom data.
    static const DispatchTable table =
        Dispatch<Commodity>()
            .extends(frameMembers())
            .objectProp("KxSess", &Commodity::KxSess, &Commodity::setKxSess)
            .prop("DebugMode", &Commodity::DebugMode, &Commodity::setDebugMode)
            .get("RecordCount", &Commodity::RecordCount)
            .get("LastQueryString", &Commodity::LastQueryString)
            .method("GetChild", &Commodity::GetChild,
                    {Variant(0), Variant(false), Variant(false), Variant(0), Variant::missing()})
            .method("GetDesc", &Commodity::GetDesc, {Variant(0), Variant::missing()})
            .method("GetPath", &Commodity::GetPath, {Variant(0), Variant::missing()})
            .method("GetTopLevel", &Commodity::GetTopLevel, {Variant(0), Variant::missing()})
            .method("MakeCommodityImpls", &Commodity::MakeCommodityImpls, {Variant::missing()})
            .build();
    return table;
}

// The string is the name under which the class is created, so changing it breaks callers that ask
// for it by name.
KX_REGISTER_CLASS("KxCat03.Commodity", Commodity);

}  // namespace kx::cat
