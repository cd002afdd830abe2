// The rule-kind tables: every row of docs/access.md of a kind is called, on both engines, as each caller
// its rule must turn away, on the documents fixture's database (requisitions and orders of the
// demonstration user in its organization, and of a child organization's buyer). Each argument's value is
// chosen by its name as the class reference writes it: a requisition or order id is the demonstration
// user's document, an organization its organization, a user the demonstration user. A refused call either
// raises, answers nothing (False, Nothing, Empty, 0, "", a recordset without rows, Success False) or, for a
// list, leaves the document out; whatever it answers, it writes nothing (every table of the database
// compared before and after, but for those a refused call may write).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Testing/Access/AccessInventory.h"
#include "Testing/Access/MemberParameters.h"
#include "Testing/DocumentsTesting.h"
#include "Testing/SignedOut.h"

namespace kx::access {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(std::string(KX_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Members a call with values chosen by name cannot reach meaningfully, with the reason.
const std::map<std::string, std::string> kNotCalled = {
    {"KxWF03.Approval.Update",
     "writes the step it holds only when changed; an unchanged one is neither asked nor "
     "written (ChainAccessTest holds its guard)"},
    {"KxWF03.BorgApprovalTemplate.Update",
     "writes the template it holds only when changed; an unchanged one is neither asked nor "
     "written (ApprovalTemplateTest holds its guard)"},
    {"KxWF03.ApprovalItems.Insert",
     "asks about the requisitions of the lines added first; with none it writes "
     "nothing (ApprovalItemsTest holds its guard)"},
    {"KxRecPO03.ReconcileOrder.UpdateItems",
     "asks about the orders of the lines GetItems loaded first; with none "
     "it writes nothing"},
    {"KxWF03.Diagram.BuildDataStructure",
     "refused, it hands back its error text in HTML_Result, naming no step "
     "(\"Rows=0\"), as for a missing requisition (DiagramTest)"},
    {"KxUI03.UIWF.BuildDataStructure",
     "hands back the diagram's error text when refused, as "
     "KxWF03.Diagram.BuildDataStructure"},
    {"KxReq03.Requisition.AddItem",
     "adds the line set in Item first; with none set it starts a requisition of "
     "the caller's own (\"rec\" held), which is no refusal"},
    {"KxReq03.ReqCostDistrib.Delete",
     "deletes the distribution loaded first; an empty one names no requisition "
     "and deletes nothing"},
    {"KxPO03.POCostDistrib.Delete",
     "deletes the distribution loaded first; an empty one names no order and "
     "deletes nothing"},
    {"KxUI03.UITools.QuickCheckReq",
     "answers True refused or not (True: nothing to report); a refusal asks no "
     "supplier and writes nothing, which the table's write check holds"},
};

// The tables a refused call may write: none so far.
const std::set<std::string> kMayWrite = {};

// Who calls: the fixture's session for each caller.
enum class Caller {
    NoPrivilege,
    OtherOrganization,
    ReadCodesOnly,
    PeerOwnDocuments,
    SignedOutHere,
    SignedOutElsewhere,
    RowDeleted,
    ReloadFailed,
    ForeignOrganization
};
struct CallerCase {
    const char* name;
    Caller who;
};
constexpr CallerCase kCallers[] = {
    {"no privilege", Caller::NoPrivilege},
    {"another organization", Caller::OtherOrganization},
    {"only the read codes, scope 2", Caller::ReadCodesOnly},
    {"a peer with every code at scope 0", Caller::PeerOwnDocuments},
    {"signed out through the object itself", Caller::SignedOutHere},
    {"signed out through another object", Caller::SignedOutElsewhere},
    {"its session row deleted", Caller::RowDeleted},
    {"reloaded after sign-out", Caller::ReloadFailed},
    {"loaded with an organization its user is not in", Caller::ForeignOrganization},
};

std::set<Caller> everyCaller() {
    std::set<Caller> all;
    for (const auto& c : kCallers) all.insert(c.who);
    return all;
}

// Whether a rule lets a reader through: it names a read code ("req", "pop").
bool namesReadCode(const std::string& rule) {
    return rule.find("\"req\"") != std::string::npos || rule.find("\"pop\"") != std::string::npos;
}

// How a row is called: the assertion of its kind, the callers it turns away (refused, nothing written),
// the callers it may serve but must write nothing for, and the tables its rule says it writes.
struct Plan {
    std::string kind;
    std::set<Caller> refused;
    std::set<Caller> writeNothing;
    std::set<std::string> mayWrite;
};

// A row of a kind that guards. A member that acts for the session's own user (own, signed in) serves a user
// without privileges, or of another organization, or a peer, for their own records: those are no refusals.
// A held row asks no document, so the peer (who holds every code) passes it. The reader passes a row that
// names a read code, and is then held to writing nothing: a member that writes on a read code is open.
// A row of kind nothing is called as every caller, each held to writing nothing.
Plan guardPlan(const InventoryRow& row) {
    Plan plan{row.kind, everyCaller(), {}, {}};
    const auto writes = declaredWrites(row.rule);
    plan.mayWrite.insert(writes.begin(), writes.end());
    if (row.kind == "nothing") {
        plan.writeNothing = plan.refused;
        plan.refused.clear();
        return plan;
    }
    if (row.kind == "held") {
        plan.refused.erase(Caller::OtherOrganization);
        plan.refused.erase(Caller::PeerOwnDocuments);
    }
    if (row.kind == "own" || row.kind == "signed in") {
        plan.refused = {Caller::SignedOutHere, Caller::SignedOutElsewhere, Caller::RowDeleted, Caller::ReloadFailed,
                        Caller::ForeignOrganization};
    } else if (namesReadCode(row.rule)) {
        plan.refused.erase(Caller::ReadCodesOnly);
        plan.writeNothing.insert(Caller::ReadCodesOnly);
    }
    return plan;
}

using Snapshot = std::map<std::string, std::vector<std::string>>;

// What a member that takes an object is handed, made for each call as a page makes it: its object
// arguments by name, the object called filled first (a step's values, a collection's one member), and the
// caller's transaction, for a member that works in one.
struct Handed {
    std::map<std::string, Variant> objects;
    std::function<void(Object&)> fill;
    std::shared_ptr<IMDataAccess> transaction;
};

// Who a member's object is made for: the caller that member serves with it.
enum class Served { Owner, StepApprover };

// A member that takes an object: who it serves, and the builder of one valid object.
struct Builder {
    Served served;
    std::function<Handed()> build;
};

class RuleKindTest : public test::WithSignOuts<test::DocumentsTest> {
protected:
    void SetUp() override {
        WithSignOuts::SetUp();
        if (IsSkipped()) return;
        addReaderAndPeer();
        page_ = readInventory(fileText("docs/access.md"));
        parameters_ = memberParameters(fileText("docs/classes.md"));
        // The owner's requisition waits on its first approval step (sequence 1, the manager's) for its first
        // line, so the approval chain's members meet a step that exists.
        sql("INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, ApproverBorgID, "
            "ApprovalStatusID) SELECT ?, 1, 1, ?, SysUserID, HomeBorgID, 4 FROM SysUser WHERE LoginID = 'manager'",
            {Variant(rootReq_), Variant(demo_)});
        sql("INSERT INTO ApprovalItem (ReqID, SeqNum, LineNum) VALUES (?, 1, 1)", {Variant(rootReq_)});
        manager_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'");
        chainDirector_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'director'");
        supplier_ = number("SELECT MIN(SupplierID) FROM Supplier");
        builders_ = builders();
        // A receipt needs an order open for receiving: the owner's second order, sent.
        sentPO_ = newOrder(demo_, root_, "PO-SENT");
        orderLine(sentPO_, 1);
        sql("UPDATE PO SET POStatusID = 2 WHERE POID = ?", {Variant(sentPO_)});
        // The owner's order is being reconciled, so the reconciliation's members meet one.
        sql("INSERT INTO ReconcilePO (POID) VALUES (?)", {Variant(rootPO_)});
        const auto data = test::make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        EXPECT_TRUE(data->SqlExecSp("ReconcilePOItem_Ins_All", {{Variant(rootPO_), Variant(Decimal())}}))
            << data->Error()->Description();
    }

    // Calls every row of the kind as each caller it turns away, and as each it must write nothing for.
    void callRowsOf(const std::string& kind) {
        std::vector<std::string> notReached, unguarded;
        for (const auto& row : page_.rows) {
            if (row.kind != kind || row.section == kNoSessionSection) continue;
            if (const auto it = kNotCalled.find(row.member); it != kNotCalled.end()) {
                notReached.push_back(row.member + " (" + it->second + ")");
                continue;
            }
            const Plan plan = planOf(row);
            if (plan.kind != row.kind && plan.kind == "nothing") unguarded.push_back(row.member);
            try {
                callAs(row.member, plan, notReached);
            } catch (const std::exception& e) {
                ADD_FAILURE() << row.member << ": raised outside the call (" << e.what() << ")";
            }
        }
        std::cout << "Rows of kind " << kind << " not called: " << vb::Join(notReached, "; ") << "\n";
        if (!unguarded.empty())
            std::cout << "Called as rows of kind nothing (every member named is of kind nothing): "
                      << vb::Join(unguarded, "; ") << "\n";
    }

    // Calls each member that takes an object with the object its builder makes, as the caller that object
    // is made for; the call must be served. The calls that work in the caller's transaction are rolled back,
    // so one member's new step or line leaves the next one's as it was made for.
    void callEachAsTheCallerItServes() {
        for (const auto& [member, builder] : builders_) {
            SCOPED_TRACE(member);
            const auto parameters = parameters_.find(member);
            ASSERT_NE(parameters, parameters_.end()) << "no line in docs/classes.md";
            const auto s = builder.served == Served::Owner ? signedIn(demo_, root_) : signedIn(manager_, root_);
            Handed handed = builder.build();
            const auto args = argumentsOf(parameters->second, s, &handed);
            ASSERT_TRUE(args) << "an object argument the builder does not make";
            const auto [progId, name] = splitMember(member);
            progId_ = progId;
            std::string failure;
            if (handed.transaction) handed.transaction->BeginTrans();
            const std::string answer = call(progId, name, *args, s, "document", &handed, &failure);
            if (handed.transaction) handed.transaction->RollbackTrans();
            EXPECT_NE(answer, "") << "not served: " << failure;
        }
    }

private:
    // The members that take an object, each with the builder of one object its member serves; each call
    // gets an object of its own.
    std::map<std::string, Builder> builders() {
        const auto lines = [this](const char* name, std::int32_t lineNum) {
            return [this, name, lineNum] { return Handed{{{name, orderLines(lineNum)}}, {}, nullptr}; };
        };
        const auto receipt = [this](const char* progId) { return [this, progId] { return receiptOf(progId); }; };
        const auto inserting = [this](std::function<void(Object&)> fill) {
            return [this, fill] { return inTransaction(fill); };
        };
        return {
            {"KxPO03.PurchaseOrder.AddItems", {Served::Owner, lines("pobjPOItems", 0)}},
            {"KxPO03.PurchaseOrder.DeleteItems", {Served::Owner, lines("p_POItems", 1)}},
            {"KxRecPO03.ReconcileOrder.AddItems", {Served::Owner, lines("p_Items", 0)}},
            {"KxRecPO03.ReconcileOrder.GetItemsWithinTrans", {Served::Owner, inserting({})}},
            {"KxRcv03.POReceipt.SubmitReceipt", {Served::Owner, receipt("KxRcv03.POReceipt")}},
            {"KxUI03.UIRcv.SubmitReceipt", {Served::Owner, receipt("KxUI03.UIRcv")}},
            {"KxWF03.Approval.InsertMulti", {Served::Owner, inserting(filling(newStep()))}},
            {"KxWF03.Approvals.InsertWithinTrans", {Served::Owner, inserting(adding("KxWF03.Approval", newStep()))}},
            {"KxWF03.ApprovalItem.InsertMulti", {Served::Owner, inserting(filling(newStepLine()))}},
            {"KxWF03.ApprovalItems.InsertWithinTrans",
             {Served::Owner, inserting(adding("KxWF03.ApprovalItem", newStepLine()))}},
            {"KxWF03.Approval.UpdateAndSetNextStatus",
             {Served::StepApprover,
              [this] {
                  return Handed{{{"p_Rs", Variant::nothing()}}, filling(commentedStep()), nullptr};
              }}},
        };
    }

    using Values = std::vector<std::pair<std::string, Variant>>;

    static void setValues(Object& object, const Values& values) {
        for (const auto& [name, value] : values) {
            VariantList args{value};
            object.invoke(name, InvokeKind::PropertyLet, args);
        }
    }
    // The object called takes the values.
    static std::function<void(Object&)> filling(Values values) {
        return [values](Object& called) { setValues(called, values); };
    }
    // The collection called takes one member of the class, holding the values.
    static std::function<void(Object&)> adding(std::string progId, Values values) {
        return [progId, values](Object& called) {
            const ObjectPtr member = createObject(progId);
            setValues(*member, values);
            VariantList args{Variant(member), Variant(std::string())};
            called.invoke("Add", InvokeKind::Method, args);
        };
    }

    // A page's collection of order lines holding one line: a new line of a supplier, or the line `lineNum`.
    Variant orderLines(std::int32_t lineNum) {
        const ObjectPtr line = createObject("KxPO03.POItem");
        setValues(*line, {{"SupplierID", Variant(supplier_)},
                          {"PartDesc", Variant(std::string("probe"))},
                          {"LineNum", Variant(lineNum)}});
        const ObjectPtr items = createObject("KxPO03.POItems");
        VariantList args{Variant(line), Variant(std::string())};
        items->invoke("Add", InvokeKind::Method, args);
        return Variant(items);
    }

    // The call made in a transaction of the caller's (its connection opened; begun just before the call, as
    // SQLite's writer holds its lock from there), the object called filled as `fill` says.
    Handed inTransaction(std::function<void(Object&)> fill) {
        const auto data = test::make<IMDataAccess>("KxUtility03.MDataAccess");
        data->setConnString(db().connectionString());
        EXPECT_TRUE(data->ConnectionOpen(" ")) << data->Error()->Description();
        return Handed{{{"p_mda", Variant(ObjectPtr(data))}}, std::move(fill), data};
    }

    // A step of the owner's requisition, waiting, in the approver's name, with the further values given.
    Values waitingStep(std::int32_t seqNum, std::int32_t approver, Values more) {
        Values values{{"ReqID", Variant(rootReq_)},
                      {"SeqNum", Variant(seqNum)},
                      {"ApprovalTypeID", Variant(1)},
                      {"SubmitterID", Variant(demo_)},
                      {"ApproverID", Variant(approver)},
                      {"ApproverBorgID", Variant(root_)},
                      {"ApprovalStatusID", Variant(db::kStepWaiting)}};
        values.insert(values.end(), more.begin(), more.end());
        return values;
    }
    // A second step, in the director's name.
    Values newStep() { return waitingStep(2, chainDirector_, {{"PrevSeqNum", Variant(1)}}); }

    // The first step's second line.
    Values newStepLine() { return {{"ReqID", Variant(rootReq_)}, {"SeqNum", Variant(1)}, {"LineNum", Variant(2)}}; }

    // The first step (the manager's), still waiting, with a comment: a write of the step that decides nothing.
    Values commentedStep() { return waitingStep(1, manager_, {{"Comments", Variant(std::string("probe"))}}); }

    // The receipt templates of the owner's sent order as the class's page reads them (as the owner), one
    // line received.
    Handed receiptOf(const std::string& progId) {
        const auto owner = signedIn(demo_, root_);
        const ObjectPtr reader = createObject(progId);
        const bool facade = progId == "KxUI03.UIRcv";
        const Variant order = facade ? Variant(sentPO_) : Variant(SafeArray::ofVariants({Variant(sentPO_)}));
        VariantList headerArgs{Variant(ObjectPtr(owner)), order};
        VariantList lineArgs{Variant(ObjectPtr(owner)), order};
        if (facade) lineArgs.push_back(Variant(false));
        const Variant header = reader->invoke("GetReceiptHdr", InvokeKind::Method, headerArgs);
        const Variant lines = reader->invoke("GetReceiptItems", InvokeKind::Method, lineArgs);
        auto* const rows = castObject<ado::Recordset>(lines.rawObject().get());
        EXPECT_TRUE(rows && !ado::holdsNoRow(*rows)) << progId << ": no receipt template";
        if (rows) {
            rows->MoveFirst();
            // The facade reads the page's display text, the class the number.
            if (facade) rows->setCollect(Variant("UIDisplay_ReceivedQty"), Variant(std::string("1")));
            else rows->setCollect(Variant("ReceivedQty"), Variant(1));
        }
        return Handed{{{"p_Header", header}, {"p_LineItems", lines}}, {}, nullptr};
    }

    // A facade's row (delegates) is called as the business members its rule names: it turns away the callers
    // every guarding one of them does (a facade named in turn gives those of the members it names), takes a
    // list's assertion when one of them lists, and may write what any of them says it writes. Members of kind
    // nothing guard nothing: a facade naming only those is called as a row of kind nothing, every caller held
    // to writing nothing but what the rows declare.
    Plan planOf(const InventoryRow& row, std::set<std::string> seen = {}) const {
        if (row.kind != "delegates") return guardPlan(row);
        seen.insert(row.member);
        Plan plan{"document", everyCaller(), {}, {}};
        const auto writes = declaredWrites(row.rule);
        plan.mayWrite.insert(writes.begin(), writes.end());
        bool guarded = false;
        for (const InventoryRow* other : delegatedRows(row, page_)) {
            if (seen.contains(other->member)) continue;
            const Plan named = planOf(*other, seen);
            plan.mayWrite.insert(named.mayWrite.begin(), named.mayWrite.end());
            plan.writeNothing.insert(named.writeNothing.begin(), named.writeNothing.end());
            if (named.refused.empty()) continue;
            guarded = true;
            if (named.kind == "list") plan.kind = "list";
            std::set<Caller> both;
            for (Caller c : named.refused)
                if (plan.refused.contains(c)) both.insert(c);
            plan.refused = both;
        }
        if (!guarded) return Plan{"nothing", {}, everyCaller(), plan.mayWrite};
        for (Caller c : plan.refused) plan.writeNothing.erase(c);
        return plan;
    }

    std::shared_ptr<IKxSession> sessionOf(Caller who) {
        switch (who) {
            case Caller::NoPrivilege: return signedIn(nobody_, root_);
            case Caller::OtherOrganization: return signedIn(stranger_, elsewhere_);
            case Caller::ReadCodesOnly: return signedIn(reader_, root_);
            case Caller::PeerOwnDocuments: return signedIn(peer_, root_);
            case Caller::SignedOutHere: return signedOut(test::SignOut::Here, demo_, root_);
            case Caller::SignedOutElsewhere: return signedOut(test::SignOut::Elsewhere, demo_, root_);
            case Caller::RowDeleted: return signedOut(test::SignOut::RowDeleted, demo_, root_);
            case Caller::ReloadFailed: return signedOut(test::SignOut::ReloadFailed, demo_, root_);
            case Caller::ForeignOrganization: {
                const auto s = session();
                EXPECT_TRUE(s->EstablishNewSession(demo_, 1));
                s->GetCurrentSession(s->SessionGUID(), 1, elsewhere_);
                return s;
            }
        }
        return nullptr;
    }

    // The value of an argument, by its name: the demonstration user's documents and organization.
    Variant valueFor(const MemberParameter& p, const std::shared_ptr<IKxSession>& s) const {
        if (p.type == "IKxSession") return s ? Variant(ObjectPtr(s)) : Variant();
        const std::string n = lower(p.name);
        const auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
        std::optional<std::int32_t> id;
        if (has("reqid") || has("requisitionid")) id = rootReq_;
        else if (has("poid")) id = rootPO_;
        else if (has("borgid")) id = root_;
        else if (has("userid") || has("requisitionerid") || has("purchaserid") || has("approverid")) id = demo_;
        else if (n == "id" || n == "p_id" || n == "p_lid" || has("docid")) id = documentOf(progId_);
        if (p.type == "String") {
            if (has("guid")) return Variant(s ? s->SessionGUID() : std::string());
            if (has("ponum")) return Variant(std::string("PO-ROOT"));
            if (id) return Variant(std::to_string(*id));
            return Variant(std::string("probe"));
        }
        if (p.type == "Boolean") return Variant(false);
        if (p.type == "Date") return Variant(std::string("2026-12-01"));
        if (p.type == "Variant") return id ? Variant(*id) : Variant();
        return Variant(id.value_or(1));
    }

    // The document a class's plain "ID" names: an order for a class of orders, else a requisition.
    std::int32_t documentOf(const std::string& progId) const {
        const std::string name = splitMember(progId).second;
        return name.find("PO") != std::string::npos ? rootPO_ : rootReq_;
    }

    // The arguments of a call, or nothing when one is an object other than the session that `handed` holds
    // no object for.
    std::optional<VariantList> argumentsOf(const std::vector<MemberParameter>& parameters,
                                           const std::shared_ptr<IKxSession>& s, const Handed* handed) const {
        static const std::set<std::string> values = {"IKxSession", "String", "Boolean",  "Date",
                                                     "Variant",    "Long",   "Integer",  "Byte",
                                                     "Double",     "Single", "Currency", "Decimal"};
        VariantList args;
        for (const auto& p : parameters) {
            if (p.paramArray || (p.optional && p.type != "IKxSession")) break;
            if (values.contains(p.type)) {
                args.push_back(valueFor(p, s));
                continue;
            }
            if (!handed) return std::nullopt;
            const auto object = handed->objects.find(p.name);
            if (object == handed->objects.end()) return std::nullopt;
            args.push_back(object->second);
        }
        return args;
    }

    // Calls the member as each of the plan's callers, each session made before the first call so that the
    // tables read after one call are those the next is compared with. A refused caller must get nothing and
    // leave every table as it was; a caller held only to writing nothing may get an answer.
    void callAs(const std::string& member, const Plan& plan, std::vector<std::string>& notReached) {
        const auto parameters = parameters_.find(member);
        if (parameters == parameters_.end()) {
            if (setOnly(member)) notReached.push_back(member + " (a property the caller sets)");
            else ADD_FAILURE() << member << ": no line in docs/classes.md";
            return;
        }
        const auto builder = builders_.find(member);
        const bool built = builder != builders_.end();
        if (!built && !argumentsOf(parameters->second, nullptr, nullptr)) {
            notReached.push_back(member + " (takes an object)");
            return;
        }
        // Each caller's object is made before the tables are read: making one reads as its page would.
        struct Call {
            const CallerCase* caller;
            std::shared_ptr<IKxSession> session;
            Handed handed;
        };
        std::vector<Call> calls;
        for (const auto& c : kCallers)
            if (plan.refused.contains(c.who) || plan.writeNothing.contains(c.who))
                calls.push_back({&c, sessionOf(c.who), built ? builder->second.build() : Handed{}});
        const auto [progId, name] = splitMember(member);
        progId_ = progId;
        Snapshot before = snapshot();
        for (auto& [caller, s, handed] : calls) {
            // By-reference arguments are the caller's variables, as a page's are: what a member writes back
            // to them is an answer too.
            VariantList values = *argumentsOf(parameters->second, s, built ? &handed : nullptr);
            VariantList args;
            for (std::size_t i = 0; i < values.size(); ++i)
                args.push_back(parameters->second[i].byRef ? Variant::byRef(values[i]) : values[i]);
            const VariantList given = values;
            if (handed.transaction) handed.transaction->BeginTrans();
            std::string answer = call(progId, name, args, s, plan.kind, &handed);
            // The caller's transaction is committed whatever the call answered: a refusal wrote nothing in it.
            if (handed.transaction) handed.transaction->CommitTrans();
            if (answer.empty() && plan.kind != "list") answer = handedBack(parameters->second, given, values);
            if (!plan.refused.contains(caller->who)) answer.clear();
            Snapshot after = snapshot();
            auto written = changedTables(before, after);
            std::erase_if(written, [&](const std::string& t) { return plan.mayWrite.contains(t); });
            before = std::move(after);
            if (answer.empty() && written.empty()) continue;
            std::vector<std::string> what;
            if (!answer.empty()) what.push_back(answer);
            if (!written.empty()) what.push_back("wrote " + vb::Join(written, ", "));
            ADD_FAILURE() << member << " (" << caller->name << "): " << vb::Join(what, "; ");
        }
    }

    // Whether the member is a property a caller only sets (Let or Set, no Get): the class reference writes no
    // line a call could be made from, and what it keeps is asked by the members that read it.
    static bool setOnly(const std::string& member) {
        const auto [progId, name] = splitMember(member);
        const auto* m = createObject(progId)->dispatchTable().find(name);
        return m && !m->call && !m->get;
    }

    // What a call answered that a refusal does not, "" for a refusal. `handed` fills the object called first;
    // `failure`, when given, takes what the call raised or the error the object recorded.
    std::string call(const std::string& progId, const std::string& name, VariantList args,
                     const std::shared_ptr<IKxSession>& s, const std::string& kind, const Handed* handed,
                     std::string* failure = nullptr) {
        ObjectPtr object;
        Variant result;
        try {
            object = createObject(progId);
            const DispatchTable& table = object->dispatchTable();
            if (const std::string property = sessionProperty(table); !property.empty()) {
                VariantList value{Variant(ObjectPtr(s))};
                object->invoke(property, table.find(property)->set ? InvokeKind::PropertySet : InvokeKind::PropertyLet,
                               value);
            }
            if (handed && handed->fill) handed->fill(*object);
            result = object->invoke(name, table.find(name)->call ? InvokeKind::Method : InvokeKind::PropertyGet, args);
        } catch (const std::exception& e) {
            if (failure) *failure = e.what();
            return "";
        }
        if (failure) *failure = errorOf(*object);
        if (kind == "list") return shows(result);
        const std::string answer = answered(result);
        if (answer.empty() || !succeeded(*object)) return "";
        return "answered " + answer;
    }

    // The by-reference arguments a call changed and what they now hold, "" when none changed.
    static std::string handedBack(const std::vector<MemberParameter>& parameters, const VariantList& given,
                                  const VariantList& now) {
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < now.size(); ++i) {
            // A text given and handed back in another case (a code upper-cased) is the caller's own.
            if (vb::EqualsText(textOf(now[i]), textOf(given[i]))) continue;
            const std::string value = answered(now[i]);
            if (!value.empty()) changed.push_back(parameters[i].name + " = " + value);
        }
        return changed.empty() ? "" : "handed back " + vb::Join(changed, ", ");
    }

    // The error the object recorded, as "number: description", "" when it has none to tell.
    static std::string errorOf(Object& object) {
        if (!object.dispatchTable().find("Error")) return "";
        try {
            VariantList none;
            const Variant error = object.invoke("Error", InvokeKind::PropertyGet, none);
            if (!error.isObject() || error.isNothing()) return "";
            Object& e = *error.rawObject();
            return vb::CStr(e.invoke("Number", InvokeKind::PropertyGet, none)) + ": " +
                   vb::CStr(e.invoke("Description", InvokeKind::PropertyGet, none));
        } catch (const std::exception&) {
            return "";
        }
    }

    static bool succeeded(Object& object) {
        if (!object.dispatchTable().find("Success")) return true;
        VariantList none;
        try {
            return vb::CBool(object.invoke("Success", InvokeKind::PropertyGet, none));
        } catch (const std::exception&) {
            return true;
        }
    }

    static std::string answered(const Variant& result) {
        if (result.isEmpty() || result.isNull() || result.isNothing() || result.isMissing()) return "";
        if (result.isObject()) {
            const auto rows = castObject<ado::Recordset>(result.rawObject().get());
            if (!rows) return "an object";
            if (rows->State() != ado::adStateOpen || ado::holdsNoRow(*rows)) return "";
            return "a recordset of " + std::to_string(rows->RecordCount()) + " row(s)";
        }
        if (result.isArray()) return "an array";
        const std::string text = vb::CStr(result);
        if (text.empty() || text == "0" || text == "False") return "";
        return "\"" + text.substr(0, 60) + "\"";
    }

    // For a list: whether the demonstration user's documents are among the rows, "" when not.
    std::string shows(const Variant& result) {
        auto* const rows = result.isObject() ? castObject<ado::Recordset>(result.rawObject().get()) : nullptr;
        if (!rows || rows->State() != ado::adStateOpen || ado::holdsNoRow(*rows)) return "";
        const auto fields = rows->Fields();
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            for (std::int32_t i = 0; i < fields->Count(); ++i) {
                const auto field = fields->Item(Variant(i));
                const std::string name = lower(field->Name());
                const Variant value = field->Value();
                if (value.isNull() || value.isEmpty() || value.isObject() || value.isArray()) continue;
                const std::string text = vb::CStr(value);
                if ((name.ends_with("reqid") && text == std::to_string(rootReq_)) ||
                    (name.ends_with("poid") && text == std::to_string(rootPO_)) || text == "PO-ROOT")
                    return "shows the demonstration user's " +
                           std::string(name.ends_with("reqid") ? "requisition" : "order");
            }
        }
        return "";
    }

    // Every table's rows, each as one text, sorted.
    Snapshot snapshot() {
        Snapshot out;
        const auto connection = db().connect();
        auto& session = connection->session();
        for (const auto& table : session.tables()) {
            if (table.type != "TABLE" || kMayWrite.contains(table.name)) continue;
            const auto result = session.query("SELECT * FROM " + session.quotedName(table.name));
            auto& rows = out[table.name];
            const auto& list = result.rowSet->rows;
            for (std::size_t r = 0; r < list.size(); ++r) {
                std::string text;
                for (const Variant& v : list[r]) text += textOf(v) + "\x1f";
                rows.push_back(std::move(text));
            }
            std::sort(rows.begin(), rows.end());
        }
        return out;
    }

    // A value as one text: Null and values without a text (binary) apart from every text.
    static std::string textOf(const Variant& v) {
        if (v.isNull()) return "\x01";
        try {
            return vb::CStr(v);
        } catch (const std::exception&) {
            return "\x02";
        }
    }

    static std::vector<std::string> changedTables(const Snapshot& before, const Snapshot& after) {
        std::vector<std::string> changed;
        for (const auto& [table, rows] : after) {
            const auto it = before.find(table);
            if (it == before.end() || it->second != rows) changed.push_back(table);
        }
        return changed;
    }

    InventoryPage page_;
    std::map<std::string, std::vector<MemberParameter>> parameters_;
    std::string progId_;  // the class being called
    std::map<std::string, Builder> builders_;
    // The seeded approvers (the manager approves the owner's first step, the director the manager's), a seeded
    // supplier and the owner's sent order.
    std::int32_t manager_ = 0, chainDirector_ = 0, supplier_ = 0, sentPO_ = 0;
};

TEST_P(RuleKindTest, DocumentRowsRefuseEveryCallerTheirScopeLeavesOut) { callRowsOf("document"); }
TEST_P(RuleKindTest, ListRowsLeaveTheDocumentOutForEveryCallerTheirScopeLeavesOut) { callRowsOf("list"); }
TEST_P(RuleKindTest, HeldRowsRefuseAUserWithoutTheCodeAndEverySessionSignedOut) { callRowsOf("held"); }
TEST_P(RuleKindTest, OwnRowsRefuseEverySessionSignedOut) { callRowsOf("own"); }
TEST_P(RuleKindTest, SignedInRowsRefuseEverySessionSignedOut) { callRowsOf("signed in"); }
TEST_P(RuleKindTest, DelegatesRowsRefuseAsTheBusinessMembersTheyName) { callRowsOf("delegates"); }
TEST_P(RuleKindTest, NothingRowsWriteNothingButTheTablesTheirRuleNames) { callRowsOf("nothing"); }
// The object each member above is handed is one it serves, so that a refusal there is the rule's, not the
// object's.
TEST_P(RuleKindTest, EachObjectHandedIsOneItsMemberServes) { callEachAsTheCallerItServes(); }

KX_INSTANTIATE_ENGINE_TESTS(RuleKindTest);

}  // namespace
}  // namespace kx::access
