/*
 * Turns a supplier response's reference into a tenant and an order, then passes the response on to
 * be applied. SavePOResData drives the work: getLogData asks GetDsnForDispatcher for a connection,
 * which comes from a registry name resolved by the locator, and looks the reference up there. The
 * two ids then go with the header and details to a PurchaseOrderService. The member found_ carries
 * the lookup's outcome between the two methods, so it must be read right after getLogData and
 * before another lookup on the same object.
 */
#include "Server/KxPOResAck/POResCollector.h"

#include "Outside/DsnLocator/DsnLocator.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/win/Registry.h"
#include "Server/KxPOResAck/PurchaseOrderService.h"
#include "Server/KxPOResAck/ResAckTitle.h"

namespace kx::poresack {
namespace {

constexpr const char* kDispatcherKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Ordavia\\";
constexpr std::int16_t kNoLogRecord = 11403;
// Raised as it stands, whereas kNoLogRecord is added to vbObjectError first, so a caller comparing
// error numbers must treat the two differently.
constexpr std::int32_t kNoLogData = 310;

// A registry value as text: "" unless it is text or bytes, which end at their first NUL.
std::string registryText(const char* key, const char* name) {
    // A value that cannot be read counts the same as one that is absent, so callers have only the
    // empty text to test for.
    try {
        const auto value = win::Registry().read(key, name);
        if (!value) return "";
        std::string text;
        if (value->type == win::RegType::String) text = value->text;
        else if (value->type == win::RegType::Binary) text.assign(value->bytes.begin(), value->bytes.end());
        else return "";
        // Without a NUL, find gives npos and substr keeps the whole text; the bytes A, B, NUL, C
        // give "AB".
        return text.substr(0, text.find('\0'));
    } catch (...) {
        return "";
    }
}

}  // namespace

POResCollector::POResCollector()
    : ClassFrame({"POResCollector", std::string(kResAckTitle), ConstructionFailure::Raise}) {}

void POResCollector::trace(const std::string& message) {
    // The trace object is created at the first message and kept for later ones, so a collector
    // that never traces never needs that class.
    if (!trace_) trace_ = queryInterface<IKxPOTrace>(createObject("KxTraceLog.KxPOTrace"));
    trace_->TraceMessage(Type_Information, Cat_PoResponse, message);
}

std::string POResCollector::GetDispatchIniDsn() {
    return runAt<Outcome::Untouched>("POResCollector::GetDispatchIniDsn", [&] {
        const std::string name = registryText(kDispatcherKey, "DispatcherDataSource");
        const auto locator = queryInterface<IDsnLocator>(createObject("DsnLocator.DsnLocator"));
        std::string connection;
        // When the locator reports failure, whatever it left in connection is dropped; the empty
        // result is what getLogData tests for.
        return locator->LocateDsn(name, connection) ? connection : std::string();
    });
}

std::string POResCollector::GetDsnForDispatcher() {
    return runAt<Outcome::Untouched>("POResCollector:GetDsnForDispatcher", [&] { return GetDispatchIniDsn(); });
}

void POResCollector::getLogData(const std::string& p_RefID, std::int32_t& eboid, std::int32_t& poid) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    runAt<Outcome::Untouched>(
        "POResCollector::getLogData",
        [&] {
            const std::string connection = GetDsnForDispatcher();
            // An empty string would fall back to the default database: the wrong place to look.
            if (connection.empty())
                raiseError(vbErrInvalidCall, "POResCollector::getLogData",
                           "The dispatcher's data source cannot be found (registry value DispatcherDataSource).");
            data->setConnString(connection);
            const auto rows = data->SqlExecSpRs("DispatchLog_Sel", {{Variant(p_RefID)}});
            // NoRows is asked only after a successful call, so an unknown reference and a failed
            // call raise different errors.
            found_ = data->Success();
            if (found_ && data->NoRows()) {
                found_ = false;
                const std::string text =
                    Error()->GetErrorMsg(nullptr, kNoLogRecord, "Could not find a record for this RefID", {});
                raiseError(vbObjectError + kNoLogRecord, "POResCollector::getLogData", text);
            }
            // An empty result has already raised above, so here found_ is false only when the
            // procedure call itself failed, and the data object's own error is passed on.
            if (!found_) utility::raiseFailureOf(*data);
            // Both columns are converted before either output is assigned: if POID cannot be
            // converted, eboid keeps the caller's value too, and no half-filled pair results.
            const std::int32_t tenant = vb::CLng(rows->Collect(Variant("EboID")));
            const std::int32_t order = vb::CLng(rows->Collect(Variant("POID")));
            eboid = tenant;
            poid = order;
            return true;
        },
        false, [&] { found_ = false; });
}

bool POResCollector::SavePOResData(const std::string& pstrRefID, const ObjectPtr& POHeader,
                                   const ObjectPtr& PODetails) {
    // This response's outcome alone: an earlier one's failure must not fail it.
    Error()->setNumber(0);
    Error()->setDescription("");
    Error()->setLocation("");
    return runAt<Outcome::Untouched>("POResCollector::SavePOResData", [&] {
        std::int32_t eboid = 0, poid = 0;
        getLogData(pstrRefID, eboid, poid);
        // getLogData returns nothing, so found_ is checked before the ids are used; otherwise the
        // zeros set above could reach the service as a tenant and an order.
        if (!found_) raiseError(kNoLogData, "", "Unable to get Log data for PO Reference");
        trace("PO Reference Log data retrieved sucessfully ");
        // The library's own class, made directly: the extension mechanism of the factory does not apply.
        const auto service = std::make_shared<PurchaseOrderService>();
        // The service records failures in its own Error, so a false result is raised again here to
        // bring that failure to this call.
        if (!service->ProcessPOAck(POHeader, PODetails, eboid, poid)) utility::raiseFailureOf(*service);
        trace("PO Response data saved sucessfully");
        return true;
    });
}

const DispatchTable& POResCollector::dispatchTable() const {
    // Built at the first call and shared by every collector; it holds member pointers, not object
    // state. A method callable by name needs an entry here.
    static const DispatchTable table = Dispatch<POResCollector>()
                                           .method("GetDsnForDispatcher", &POResCollector::GetDsnForDispatcher)
                                           .method("GetDispatchIniDsn", &POResCollector::GetDispatchIniDsn)
                                           .objectProp("Error", &POResCollector::Error, &POResCollector::setError)
                                           .method("getLogData", &POResCollector::getLogData)
                                           .method("SavePOResData", &POResCollector::SavePOResData)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxPOResAck03.POResCollector", POResCollector);

}  // namespace kx::poresack
