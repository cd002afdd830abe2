/*
 * Puts price and order-status questions to a supplier by reading rows from the tenant's database.
 * A question first unpacks its request objects and records itself and its requests, then does its
 * lookups inside asked, which turns a refusal or COM error into False and a filled error object.
 * supplierRow comes before anything else is taken from the supplier, so one that is unknown or set
 * not to answer stops the question early. Answers go back through the request objects themselves,
 * which the caller reads after True.
 */
#include "Outside/KxSupplier/SupplierConnector.h"

#include <functional>
#include <memory>
#include <vector>

#include "Outside/KxSecurity/TenantList.h"
#include "Outside/KxSecurity/TenantProcedure.h"
#include "Outside/KxSupplier/ConnectorRecord.h"
#include "Outside/KxSupplier/SupplierErrorInfo.h"
#include "Outside/KxSupplier/SupplierLineRequest.h"
#include "Outside/KxSupplier/SupplierStatusRequest.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"

namespace kx::supplier {
namespace {

constexpr const char* kSource = "SupplierConnector";

// Raised inside a question: the supplier could not be asked, for the reason and source given.
struct NotAnswered {
    std::string description;
    std::string source;
};

// An argument that is not an array gives an empty list, so the question is still recorded, with a
// count of 0, and can still answer True. Both callers unpack before entering asked, so an error
// raised here reaches their caller instead of becoming a False answer.
template <class R>
std::vector<std::shared_ptr<R>> requests(const Variant& list) {
    std::vector<std::shared_ptr<R>> result;
    if (!list.isArray()) return result;
    for (const Variant& element : list.array().elements()) result.push_back(objectAs<R>(element));
    return result;
}

// The supplier's configuration row; NotAnswered for a supplier the connector does not reach or one
// configured not to answer.
std::shared_ptr<ado::Recordset> supplierRow(const std::string& database, std::int32_t supplier) {
    auto row = security::runProcedure(database, "SupplierConnector_Sel", {Variant(supplier)});
    // Refusals leave as exceptions, so a returned row belongs to a supplier that answers. With no
    // row for supplier 7 the reason is "Supplier 7 cannot be reached." under the connector's own
    // name; a supplier set not to answer gives the texts of its own row instead.
    if (row->Eof()) throw NotAnswered{"Supplier " + std::to_string(supplier) + " cannot be reached.", kSource};
    if (!vb::CBool(row->Collect(Variant("Answers"))))
        throw NotAnswered{vb::NullToString(row->Collect(Variant("ErrorDescription"))),
                          vb::NullToString(row->Collect(Variant("ErrorSource")))};
    return row;
}

// Runs a question; any reason it could not be asked goes into the error information as a False answer.
bool asked(const ObjectPtr& errorInfo, const std::function<void()>& question) {
    // The cast gives null for an empty pointer or an object of another class; the answer is then
    // still False, but its reason is dropped.
    const auto info = std::dynamic_pointer_cast<SupplierErrorInfo>(errorInfo);
    try {
        // On True the error object is not touched, so a reused one keeps the texts of an earlier
        // False answer.
        question();
        return true;
    } catch (const NotAnswered& n) {
        if (info) info->fill(n.description, n.source);
    } catch (const ComError& e) {
        // The error's description is kept, but the source becomes the connector's name. Exceptions
        // of other types are not caught and pass to the caller.
        if (info) info->fill(e.description(), kSource);
    }
    return false;
}

}  // namespace

bool SupplierConnector::QueryPriceAvailability(std::int32_t EBOID, std::int32_t BorgID, Variant& SupplierID,
                                               Variant& CustomerAccount, const std::string& CurrencyCode, Variant&,
                                               const Variant& Requests, Variant&, const std::string&,
                                               const ObjectPtr& ErrorInfo) {
    const auto lines = requests<SupplierLineRequest>(Requests);
    const std::int32_t supplier = vb::CLng(SupplierID);
    // Recorded before the supplier is looked up, so refused questions are on record too. The
    // closing number is the count of lines: two lines give an entry ending in "2", then two
    // LineRequest entries.
    record("QueryPriceAvailability " + std::to_string(EBOID) + " " + std::to_string(BorgID) + " " +
           std::to_string(supplier) + " " + vb::NullToString(CustomerAccount) + " " + CurrencyCode + " " +
           std::to_string(lines.size()));
    for (const auto& line : lines) record(line->described());
    return asked(ErrorInfo, [&] {
        // Looked up inside the question, so a ComError from the tenant list becomes a False answer
        // too.
        const std::string database = security::TenantList::connectionString(EBOID);
        // The row itself is not needed here; the call is made for the exceptions it throws.
        supplierRow(database, supplier);
        // Every line is looked up before any is answered: a question with an unknown part answers none.
        std::vector<std::pair<double, double>> answers;
        for (const auto& line : lines) {
            const auto part = security::runProcedure(database, "SupplierConnectorPart_Sel",
                                                     {Variant(supplier), Variant(line->partNumber())});
            if (part->Eof())
                throw NotAnswered{
                    "Part " + line->partNumber() + " is not known to supplier " + std::to_string(supplier) + ".",
                    kSource};
            answers.emplace_back(vb::CDbl(part->Collect(Variant("UnitPrice"))),
                                 vb::CDbl(part->Collect(Variant("AvailableQty"))));
        }
        // The loop above adds one pair per line or throws, so answers[i] belongs to lines[i]. If
        // the second of three lines is unknown, this point is not reached and the first line keeps
        // its old values as well.
        for (std::size_t i = 0; i < lines.size(); ++i) lines[i]->answer(answers[i].first, answers[i].second);
    });
}

bool SupplierConnector::QueryOrderStatus(std::int32_t EBOID, std::int32_t BorgID, std::int32_t SupplierID,
                                         const Variant& Requests, Variant&, const std::string&,
                                         const ObjectPtr& ErrorInfo) {
    const auto orders = requests<SupplierStatusRequest>(Requests);
    record("QueryOrderStatus " + std::to_string(EBOID) + " " + std::to_string(BorgID) + " " +
           std::to_string(SupplierID) + " " + std::to_string(orders.size()));
    for (const auto& order : orders) record(order->described());
    return asked(ErrorInfo, [&] {
        const auto row = supplierRow(security::TenantList::connectionString(EBOID), SupplierID);
        // The code comes from the supplier's row, so all orders of one question get the same
        // status; account, order number and date go into the record but play no part in the
        // lookup.
        const std::string code = vb::NullToString(row->Collect(Variant("StatusCode")));
        for (const auto& order : orders) order->answer(code);
    });
}

const DispatchTable& SupplierConnector::dispatchTable() const {
    static const DispatchTable table = Dispatch<SupplierConnector>()
                                           .method("QueryPriceAvailability", &SupplierConnector::QueryPriceAvailability)
                                           .method("QueryOrderStatus", &SupplierConnector::QueryOrderStatus)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxSupplier03.SupplierConnector", SupplierConnector);

}  // namespace kx::supplier
