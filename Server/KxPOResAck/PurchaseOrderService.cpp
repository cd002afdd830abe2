#include "Server/KxPOResAck/PurchaseOrderService.h"

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Registry.h"
#include "Server/KxPOResAck/ResAckAccess.h"
#include "Server/KxPOResAck/ResAckTitle.h"
#include "Server/KxPOResAck/ServiceUser.h"
#include "Server/KxPOResAck/ToleranceCheck.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxRecPO03.h"

namespace kx::poresack {
namespace {

namespace access = utility;

constexpr const char* kProcessPOAck = "PurchaseOrderService:ProcessPOAck";
constexpr const char* kUpdatePOLog = "PurchaseOrderService:UpdatePOLogForSupplierNotes";
constexpr std::int16_t kNoEditPrivilege = 11405;

// The refusal of a user without "poe" over the order, at the member that asked.
utility::Refusal noEditPrivilege(const char* location) {
    return {kNoEditPrivilege, "User does not have Purchase Order Edit privilege.", location};
}
constexpr std::int16_t kUnknownAction = 11406;

// The actions a response may carry: "AcceptedAsIs" exactly accepts the order; a change ("Changed"),
// an empty action and "AcceptedAsIs" in another letter case are stored for reconciliation, as they
// always were. Any other action ("Deleted", "Cancelled" ...) asks for something this processing does
// not do, and taking it as a change would resend or adjust an order the supplier meant otherwise.
bool isKnownAction(const Variant& status) {
    // An empty action reads back from the record as the 16-bit 0.
    if (!status.isString()) return status.isEmpty() || (status.valueType() == vtI2 && status.rawInt() == 0);
    const std::string& action = status.rawString();
    return action.empty() || ascii::equalsIgnoringCase(action, "AcceptedAsIs") ||
           ascii::equalsIgnoringCase(action, "Changed");
}

// One line's tolerance rule, read column by column from the rule row.
struct ToleranceRule {
    std::int32_t id = 0;
    std::string name;
    std::int32_t priceType = 0;
    Variant priceMin, priceMax;
    std::int32_t qtyType = 0;
    Variant qtyMin, qtyMax;
};

// The columns of a rule row, as the rule procedures answer them.
constexpr std::array<const char*, 8> kRuleColumns{
    "ToleranceID",  "ToleranceName",        "UnitPriceType",       "PriceToleranceMinValue", "PriceToleranceMaxValue",
    "OrderQtyType", "QtyToleranceMinValue", "QtyToleranceMaxValue"};

// One rule row's values as read, converted only when its line is checked (as a row read for that line
// alone would be), so a rule no line of the pass reaches fails nothing.
using RuleRow = std::array<Variant, kRuleColumns.size()>;

Variant columnOf(const RuleRow& row, std::string_view name) {
    for (std::size_t i = 0; i < kRuleColumns.size(); ++i)
        if (name == kRuleColumns[i]) return row[i];
    return Variant();
}

ToleranceRule ruleOf(const std::function<Variant(const char*)>& column) {
    ToleranceRule rule;
    rule.id = vb::CLng(column("ToleranceID"));
    rule.name = vb::CStr(column("ToleranceName"));
    rule.priceType = vb::CLng(column("UnitPriceType"));
    rule.priceMin = Variant(vb::CCur(column("PriceToleranceMinValue")));
    rule.priceMax = Variant(vb::CCur(column("PriceToleranceMaxValue")));
    rule.qtyType = vb::CLng(column("OrderQtyType"));
    rule.qtyMin = column("QtyToleranceMinValue");
    rule.qtyMax = column("QtyToleranceMaxValue");
    return rule;
}

// The first rule row of each line of the order (the one that line's own query answers), read in one
// query. The lines of an order share a few rules: each rule's row is held once (every column comes from
// its Tolerance row), with its conversion once a line has needed it; a line holds the row's position.
class RulesOfLines {
public:
    // Empty when the query fails, so each line asks on its own and fails as it always has.
    RulesOfLines(ResAckAccess& data, const std::shared_ptr<IKxSession>& session, std::int32_t poId) {
        const auto rows = data.GetOrderTolerances(session, poId);
        if (!rows) return;
        std::unordered_map<std::int32_t, std::uint32_t> byRule;
        for (; !rows->Eof(); rows->MoveNext()) {
            const std::int16_t line = vb::CInt(rows->Collect(Variant("LineNum")));
            std::uint32_t& slot = rowOfLine_[slotOf(line)];
            if (slot != 0) continue;
            RuleRow row;
            for (std::size_t i = 0; i < kRuleColumns.size(); ++i) row[i] = rows->Collect(Variant(kRuleColumns[i]));
            const bool keyed = row[0].valueType() == vtI4;
            if (keyed) {
                if (const auto known = byRule.find(row[0].rawInt()); known != byRule.end()) {
                    slot = known->second;
                    continue;
                }
            }
            rules_.push_back({std::move(row), std::nullopt});
            slot = static_cast<std::uint32_t>(rules_.size());
            if (keyed) byRule.emplace(rules_.back().row[0].rawInt(), slot);
        }
    }

    struct Rule {
        RuleRow row;
        std::optional<ToleranceRule> converted;  // once a line has been checked against it
    };
    // The line's rule, or null when the reading has no row for it.
    Rule* find(std::int16_t line) {
        const std::uint32_t slot = rowOfLine_[slotOf(line)];
        return slot == 0 ? nullptr : &rules_[slot - 1u];
    }

private:
    static std::size_t slotOf(std::int16_t line) { return static_cast<std::size_t>(line + 32768); }

    std::vector<Rule> rules_;
    // By line number; 0 no row, else the rule's position + 1.
    std::vector<std::uint32_t> rowOfLine_ = std::vector<std::uint32_t>(65536);
};

std::string number(std::int32_t value) { return std::to_string(value); }

// The tolerance pass in three steps: what a line's errors ask (classify), the line's rule (LineRules),
// and the rule applied to the line's changes (applyRule).

// A response line's two errors as the supplier reports them.
struct LineErrors {
    std::int32_t price = PriceErrorNone;
    std::int32_t availability = AvailabilityErrorNone;
};

// What a line's errors ask of the pass.
enum class LineKind {
    WithoutError,  // nothing to check
    ForItsRule,    // a change the line's tolerance rule judges
    BeyondRules,   // an error no rule judges: the buyer adjusts the order
};

LineKind classify(const LineErrors& errors) {
    // A changed price and a part available in part are the two changes a buyer writes tolerance rules
    // for; any other error (a part not available at all, another price error) asks for the buyer.
    if (errors.price == PriceErrorChanged || errors.availability == AvailabilityErrorPartAvailable)
        return LineKind::ForItsRule;
    if (errors.price != PriceErrorNone || errors.availability != AvailabilityErrorNone) return LineKind::BeyondRules;
    return LineKind::WithoutError;
}

using Trace = std::function<void(const std::string&)>;
// The service's check of one value against a rule's bounds (TolerateField).
using Tolerate = std::function<bool(const Variant& poValue, const Variant& supplierValue, const Variant& minimum,
                                    const Variant& maximum, const Variant& type)>;

// The rules of one pass's lines: read for all lines at once when the first line needs one, and a line
// the reading has no row for reads its own, as a single line always did.
class LineRules {
public:
    LineRules(const std::shared_ptr<IMDataAccess>& transaction, const std::shared_ptr<IKxSession>& session,
              std::int32_t poId, Trace trace)
        : transaction_(transaction), session_(session), poId_(poId), trace_(std::move(trace)), data_(transaction) {}

    // The line's rule, each rule converted once; `own` holds one read by the line's own query. Null when
    // the line has no rule to read: a line without a rule is not tolerable. A line whose own query
    // reports a failure counts once more (notTolerable).
    const ToleranceRule* find(std::int16_t line, const std::string& lineText, std::int32_t& notTolerable,
                              std::optional<ToleranceRule>& own) {
        if (!all_) {
            ResAckAccess all(transaction_);
            all_.emplace(all, session_, poId_);
        }
        RulesOfLines::Rule* const known = all_->find(line);
        // A rule converted for an earlier line is not converted again: it would give the same.
        if (known && known->converted) {
            traceFound(lineText, known->converted->name);
            return &*known->converted;
        }
        std::shared_ptr<ado::Recordset> rows;
        std::function<Variant(const char*)> column;
        if (known) {
            column = [&row = known->row](const char* name) { return columnOf(row, name); };
        } else {
            // No rule row for the line (or none read): its own query, as for a single line.
            rows = data_.GetTolerances(session_, poId_, line);
            if (!data_.Error()->Description().empty()) {
                trace_("No tolerance record for this item Line Number " + lineText);
                ++notTolerable;
            }
            // No rule row for the line: reading its rule fails, which fails the pass (the order goes to
            // adjustment, traced as such).
            if (!rows && data_.Success()) ado::raiseAdoError(ado::adErrNoCurrentRecord, "ADODB.Recordset");
            if (!rows) return nullptr;
            column = [&rows](const char* name) { return rows->Collect(Variant(name)); };
        }
        traceFound(lineText, vb::CStr(column("ToleranceName")));
        return known ? &known->converted.emplace(ruleOf(column)) : &own.emplace(ruleOf(column));
    }

private:
    void traceFound(const std::string& lineText, const std::string& name) {
        trace_("There are  tolerance record for this item Line Number " + lineText + "Toleranc Name : " + name);
    }

    std::shared_ptr<IMDataAccess> transaction_;
    std::shared_ptr<IKxSession> session_;
    std::int32_t poId_;
    Trace trace_;
    // The line's own queries share one data layer object, as they always did.
    ResAckAccess data_;
    std::optional<RulesOfLines> all_;
};

// Counts each change of the line its rule does not tolerate (notTolerable): a price error of any kind
// against the rule's price bounds, a part not available or available in part against its quantity bounds.
void applyRule(const ToleranceRule& rule, IReconcileItem& item, const LineErrors& errors, const std::string& lineText,
               const Tolerate& tolerate, const Trace& trace, std::int32_t& notTolerable) {
    const std::string named = lineText + "Toleranc Name : " + rule.name;
    if (errors.price > PriceErrorNone) {
        const bool ok = tolerate(item.Property("UnitPrice"), item.Property("ActualPrice"), rule.priceMin, rule.priceMax,
                                 Variant(rule.priceType));
        if (!ok) ++notTolerable;
        trace(ok ? "Price is  tolerant for Line Number " + named : "Price is not tolerant for Line Number " + named);
    }
    if (errors.availability == AvailabilityErrorNotAvailable || errors.availability == AvailabilityErrorPartAvailable) {
        const bool ok = tolerate(item.Property("OrderQty"), item.Property("InStockQty"), rule.qtyMin, rule.qtyMax,
                                 Variant(rule.qtyType));
        if (!ok) ++notTolerable;
        trace(ok ? "Qty is tolerant for Line Number " + named : "Qty is not tolerant for Line Number " + named);
    }
}

}  // namespace

PurchaseOrderService::PurchaseOrderService() : ClassFrame({"PurchaseOrderService", std::string(kResAckTitle)}) {
    try {
        Error();
    } catch (...) {
        const ComError e = utility::currentError();
        SetError("PurchaseOrderService::Class_Initialize", e.number(), e.description(), e.source());
    }
}

void PurchaseOrderService::trace(const std::string& message, std::int16_t type) {
    if (!trace_) trace_ = queryInterface<IKxPOTrace>(createObject("KxTraceLog.KxPOTrace"));
    trace_->TraceMessage(type, Cat_PoResponse, message);
}

bool PurchaseOrderService::ProcessPOAck(const ObjectPtr& p_OrderResponseHeader, const ObjectPtr& p_OrderResponseDetail,
                                        std::int32_t p_EboId, std::int32_t p_POID) {
    // The factory asks the registry for a replacement at every object it makes, and the tolerance pass
    // makes one a line: the call looks at the registry once.
    const win::RegistryReadScope oneLook;
    const bool applied = runAt<Outcome::Untouched>(
        kProcessPOAck,
        [&] {
            const auto session = create<IKxSession>("KxUtility03.KxSession");
            setSuccess(false);
            const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
            session->setConnectionString(security->GetEBOConnectionString(p_EboId));
            actAsServiceUser(session);
            access::requireDocument(session, access::documents::kOrder, p_POID, {"poe"},
                                    noEditPrivilege(kProcessPOAck));
            trace("Processing PO acknowledgement for POID : " + number(p_POID));

            const Variant status = getProperty(p_OrderResponseHeader, "Status");
            if (!isKnownAction(status))
                raiseMessage(session, kUnknownAction, "The order response's action '@1' is not one this system takes.",
                             {{Variant(vb::CStr(status))}});

            transaction_ = create<IMDataAccess>("KxUtility03.MDataAccess");
            utility::openConnection(*transaction_, session->ConnectionString());
            utility::inTransaction(*transaction_, [&] {
                if (status.isString() && status.rawString() == "AcceptedAsIs")
                    acceptAsIs(session, p_POID, p_OrderResponseHeader, p_OrderResponseDetail);
                else reconcile(session, p_POID, p_OrderResponseHeader, p_OrderResponseDetail);
                trace("Processing PO acknowledgement for POID : " + number(p_POID) + " is over");
                // Only a failed tolerance pass leaves Success False here.
                if (!Success()) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
            });
            transaction_.reset();
            return true;
        },
        false, [&] { transaction_.reset(); });
    return applied;
}

void PurchaseOrderService::acceptAsIs(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                      const ObjectPtr& header, const ObjectPtr& lines) {
    trace("PO Response has status accepeted");
    ResAckAccess data(transaction_);
    setSuccess(data.AcceptOrderAsIs(session, poId, header, lines));
    if (!Success()) {
        trace("PO Response Status saving failed");
        utility::raiseFailureOf(data, utility::FailureSource::Empty);
    }
    trace("PO Response Status accepted saved sucessfully");
    logSupplierNote(session, poId, getProperty(header, "SupplierNote"));
}

void PurchaseOrderService::reconcile(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                     const ObjectPtr& header, const ObjectPtr& lines) {
    trace("Putting  response information into ReconcilePO and reconcilePOItem tables");
    ResAckAccess data(transaction_);
    if (!data.InsrtIntoReconcileTables(session, poId, header, lines)) {
        trace("Putting  response information into ReconcilePO and reconcilePOItem tables failed");
        utility::raiseFailureOf(data, utility::FailureSource::Empty);
    }
    trace("Checking for tolerance");
    std::int32_t notTolerable = 0;
    setSuccess(CheckTolerance(session, poId, notTolerable));
    if (!Success()) return;
    if (notTolerable < 1) {
        logSupplierNote(session, poId, Variant("PO was rejected by the supplier but resent since it was tolereable"));
        logSupplierNote(session, poId, getProperty(header, "SupplierNote"));
        trace("The PO is  tolerable, Updating PO " + number(poId) + " to Resend Status");
        if (!data.Accept(session, poId)) {
            trace("Could not Update  PO " + number(poId) + " to Resend Status", Type_Error);
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        }
        return;
    }
    trace("The PO is not tolerable ");
    if (!data.UpdatePOForAdjust(session, poId)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
    logSupplierNote(session, poId, getProperty(header, "SupplierNote"));
}

bool PurchaseOrderService::CheckTolerance(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                          std::int32_t& notTolerable) {
    return runAt<Outcome::FailureOnly>("PurchaseOrderService:CheckTolerance", [&] {
        setSuccess(false);
        trace("Processing for tolerance");
        if (!ProcessForTolerance(session, notTolerable, poId)) {
            trace("Processing for tolerance failed but let us update the status as adjust and manually handle this");
            if (notTolerable < 1) notTolerable = 1;
        }
        setSuccess(true);
        return true;
    });
}

bool PurchaseOrderService::ProcessForTolerance(const std::shared_ptr<IKxSession>& session, std::int32_t& notTolerable,
                                               std::int32_t poId) {
    return runAt<Outcome::FailureOnly>("PurchaseOrderService:ProcessForTolerance", [&] {
        const auto reconciliation = create<IReconcileOrder>("KxRecPO03.ReconcileOrder");
        setSuccess(false);
        trace("Get all reconcile items to get the tolrance for each item since the tolerance is borg commodity based");
        if (transaction_) reconciliation->GetItemsWithinTrans(session, transaction_, poId, 0);
        else reconciliation->GetItems(session, poId, 0);
        if (!reconciliation->Success()) {
            trace("Unable to retrieve reconcile items to process for tolerance");
            utility::raiseFailureOf(*reconciliation, utility::FailureSource::Empty);
        }
        const Trace say = [this](const std::string& text) { trace(text); };
        const Tolerate tolerate = [this](const Variant& poValue, const Variant& supplierValue, const Variant& minimum,
                                         const Variant& maximum, const Variant& type) {
            return TolerateField(poValue, supplierValue, minimum, maximum, type);
        };
        LineRules rules(transaction_, session, poId, say);
        std::int32_t withoutError = 0;
        const auto items = reconciliation->ReconcileItems();
        const std::int32_t count = items->Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = items->Item(Variant(i));
            const std::int16_t line = vb::CInt(item->Property("LineNum"));
            const std::string lineText = std::to_string(line);
            trace("Checking whether supplier sent any error for line item : " + lineText);
            const LineErrors errors{vb::CLng(item->Property("PriceErrorID")),
                                    vb::CLng(item->Property("AvailabilityErrorID"))};
            switch (classify(errors)) {
                case LineKind::WithoutError: ++withoutError; break;
                case LineKind::BeyondRules:
                    trace(
                        "This means error is other than the qty or availability and so set not tolerable so that it "
                        "can be set to adjust for Line Number : " +
                        lineText);
                    ++notTolerable;
                    break;
                case LineKind::ForItsRule: {
                    trace("There are tolerance price error or availability error for the item Line Number " + lineText);
                    std::optional<ToleranceRule> own;
                    const ToleranceRule* const rule = rules.find(line, lineText, notTolerable, own);
                    if (rule) applyRule(*rule, *item, errors, lineText, tolerate, say, notTolerable);
                    else ++notTolerable;
                    break;
                }
            }
            // One line out of tolerance sends the whole order to the buyer: the rest need no checking.
            if (notTolerable > 0) break;
        }
        // A response that is not "AcceptedAsIs" yet reports no error on any line has nothing a rule
        // tolerates: resending it would resend the order unchanged, so the buyer adjusts it.
        if (count == withoutError) notTolerable = 1;
        setSuccess(true);
        return true;
    });
}

bool PurchaseOrderService::TolerateField(const Variant& poValue, const Variant& supplierValue, const Variant& minimum,
                                         const Variant& maximum, const Variant& type) {
    return runAt<Outcome::FailureOnly>("PurchaseOrderService:TolerateField", [&] {
        return tolerateField(poValue, supplierValue, minimum, maximum, vb::CLng(type),
                             [&](const std::string& text) { trace(text); });
    });
}

bool PurchaseOrderService::UpdatePOLogForSupplierNotes(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID, const Variant& p_note) {
    // A caller of its own writes into the order's log only with "poe" over the order, as a response does.
    const bool allowed = runAt<Outcome::Untouched>(kUpdatePOLog, [&] {
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"poe"}, noEditPrivilege(kUpdatePOLog));
        return true;
    });
    return allowed && logSupplierNote(p_Session, p_POID, p_note);
}

bool PurchaseOrderService::logSupplierNote(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                           const Variant& p_note) {
    return runAt<Outcome::Untouched>(kUpdatePOLog, [&] {
        const std::string note = vb::Trim(p_note.isNull() || p_note.isEmpty() ? std::string() : vb::CStr(p_note));
        if (note.empty()) return false;
        const std::string text = vb::Left("Supplier Note from Purchase Order Response : " + note, 254);
        ResAckAccess data(transaction_);
        data.UpdatePOLog(p_Session, p_POID, Variant("Reconcilation"), Variant("Notes"), Variant(text));
        if (!data.Success())
            trace("Could not Update  POLog for PO :" + number(p_POID) + ", Error : " + data.Error()->Description(),
                  Type_Error);
        return true;
    });
}

const DispatchTable& PurchaseOrderService::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<PurchaseOrderService>()
            .get("Success", &PurchaseOrderService::Success)
            .objectProp("Error", &PurchaseOrderService::Error, &PurchaseOrderService::setError)
            .method("ProcessPOAck", &PurchaseOrderService::ProcessPOAck)
            .method("UpdatePOLogForSupplierNotes", &PurchaseOrderService::UpdatePOLogForSupplierNotes)
            .build();
    return table;
}

KX_REGISTER_CLASS("KxPOResAck03.PurchaseOrderService", PurchaseOrderService);

}  // namespace kx::poresack
