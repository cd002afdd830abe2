// The class reference's columns against the rows the members really hand back: a requisition walked along
// the road (catalogue, favourite and special lines, a cost split, attachments, a form, approval with a
// reviewer, two orders, one answered by its supplier, one partly received) and a second one waiting at the
// manager, then every member the reference lists columns for called by name as a page calls it, with the
// documents of that road as its arguments, and the fields of the recordset it answers compared with the
// list. A member that answers no recordset fails, unless the table below names it with the reason it
// cannot be checked here; so a column the generator guessed wrong, or missed, fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Platform/win/InstallRoot.h"
#include "Server/KxUI/UIAttach.h"
#include "Server/KxUI/UIReq.h"
#include "Testing/Road/RoadTesting.h"
#include "Tools/classref/ClassReference.h"

namespace kx::classref {
namespace {

namespace fs = std::filesystem;

std::string reference() {
    std::ifstream in(std::string(KX_SOURCE_DIR) + "/docs/classes.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The argument names of each member as the reference writes its line: "KxReq03.Requisition.GetItemsRs" ->
// {"p_Session", "p_ReqID", "p_LineNumber", "p_CustomData"}.
std::map<std::string, std::vector<std::string>> argumentNames(const std::string& text) {
    static const std::regex line(R"re(^(?:Function|Sub|Property Get) (\w+)\((.*)\)(?: As \w+)?$)re");
    static const std::regex name(R"re((?:^|, )(?:Optional )?(?:ByRef )?(?:ParamArray )?(\w+))re");
    std::map<std::string, std::vector<std::string>> out;
    std::string progId;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        if (l.starts_with("### ")) progId = l.substr(4);
        std::smatch m;
        if (!std::regex_match(l, m, line)) continue;
        const std::string args = m[2];
        auto& names = out[progId + "." + m[1].str()];
        for (auto it = std::sregex_iterator(args.begin(), args.end(), name); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1]);
    }
    return out;
}

std::vector<std::string> fieldNames(ado::Recordset& rows) {
    std::vector<std::string> names;
    const auto fields = rows.Fields();
    for (std::int32_t i = 0; i < fields->Count(); ++i) names.push_back(fields->Item(Variant(i))->Name());
    return names;
}

Variant array(const VariantList& values) { return Variant(SafeArray::ofVariants(values)); }

// The members the road's data cannot make answer rows, each with the reason; every other listed member
// must answer a recordset here. A name here must still be a listed member.
const std::map<std::string, std::string> kUnchecked = {
    {"ConfigDispatch.ConfigEBODispatch.GetAssigmentEBO", "the test installation assigns no tenant to the dispatcher"},
    {"KxCom03.Borg.GetBorgCommodity", "the seed gives the demonstration organization no commodity of its own"},
    {"KxCom03.Borg.GetBorgCustPONum", "the seed holds no customer order numbering for the organization"},
    {"KxCom03.Borg.GetBorgCustReqNum", "the seed holds no customer requisition numbering for the organization"},
    {"KxCom03.Borg.GetBorgERP", "the seed holds no ERP settings for the organization"},
    {"KxCom03.Borg.GetBorgUserERP", "the seed holds no ERP settings for the organization's users"},
    {"KxCom03.Borg.GetBorgUserRole", "the seed holds no user roles for the organization"},
    {"KxReport03.ReportParam.GetPickListCommodities", "the organization has no commodity of its own (as above)"},
    {"KxUI03.UIReport.GetPickListCommodities", "the organization has no commodity of its own (as above)"},

    {"KxWF03.ApprovalItems.GetListRs", "the road's approval steps cover the whole requisition, no step some lines"},
    {"KxWF03.Approvals.GetEscalationListRs",
     "the notifier's list of steps due for escalation: none of the road's is due"},
    {"KxWF03.Approvals.GetNotificationListRs",
     "the notifier's list of steps due for a reminder: none of the road's is due"},
    {"KxWF03.BorgApprovalTemplates.GetListCustomRs", "no custom approval template is seeded"},
    {"KxWF03.BorgDelegation.GetList", "the road makes no delegation"},
};

// What the road left: the documents a member is called with.
struct Documents {
    std::int32_t req = 0;                        // ordered
    std::int32_t deskOrder = 0, otherOrder = 0;  // partly received; answered by its supplier
    std::int32_t receipt = 0, deskSupplier = 0, otherSupplier = 0, commodity = 0;
    std::int32_t reqAttachment = 0, lineAttachment = 0, orderAttachment = 0, orderLineAttachment = 0;
    std::int32_t paymentMethod = 0, smartForm = 0, costCenter = 0, logged = 0;
};

class ListedColumnsTest : public test::RoadFixture {
protected:
    // The road as its users walk it (Testing/Road), with a header attachment and a template besides.
    void walkTheRoad() {
        connection_ = db().connectionString();
        road::Road r(connection_, root_, users_);
        demo_ = r.demo()->Session();
        manager_ = r.manager()->Session();
        auditor_ = r.auditor()->Session();
        const auto desk = r.searchKeyword("desk");
        const auto paper = r.searchCommodity({"All commodities", "Office", "Paper"});
        ASSERT_TRUE(desk.ok && paper.ok && !desk.parts.empty()) << r.failures();
        const auto notebook = std::find_if(paper.parts.begin(), paper.parts.end(),
                                           [](const road::Found& f) { return f.partNum == "NOTE_A5"; });
        ASSERT_NE(notebook, paper.parts.end());
        docs_.deskSupplier = desk.parts.front().supplier;
        docs_.otherSupplier = notebook->supplier;
        ASSERT_TRUE(r.addCatalogueLine("DESK-160", "OAK", "450", "EA")) << r.failures();
        ASSERT_TRUE(r.addFavourite(notebook->partBase) && r.addFavouriteLine(notebook->partBase, "10")) << r.failures();
        ASSERT_TRUE(r.addSpecialLine(docs_.otherSupplier, "Ergonomic footrest", 395000, 4)) << r.failures();
        ASSERT_TRUE(r.splitCost(1, {{"Administration", "60"}, {"Engineering", "40"}})) << r.failures();
        ASSERT_TRUE(r.attach(1, "floor-plan.txt", "Desks along the windows", "Floor plan")) << r.failures();
        ASSERT_TRUE(attachToHeader(r)) << r.failures();
        ASSERT_TRUE(r.saveFormValues(1, {"Finish", "Assembly"}, {"Oiled", "On site"})) << r.failures();
        ASSERT_TRUE(r.submit() && r.addReviewer(users_.auditor)) << r.failures();
        ASSERT_TRUE(r.approve(r.manager(), 1, "For the new floor")) << r.failures();
        ASSERT_TRUE(r.comment(r.auditor(), "Within budget")) << r.failures();
        ASSERT_TRUE(r.approve(r.director(), 2, "")) << r.failures();
        docs_.req = r.reqId();
        for (const auto& order : r.orders())
            (order.supplier == docs_.deskSupplier ? docs_.deskOrder : docs_.otherOrder) = order.id;
        ASSERT_TRUE(docs_.deskOrder && docs_.otherOrder) << "two orders";
        // The other order printed, so the dispatcher logs the reference its supplier's answer names.
        ASSERT_FALSE(r.printOrder(docs_.otherOrder).empty()) << r.failures();
        ASSERT_TRUE(r.sendOrder(docs_.deskOrder) && r.sendOrder(docs_.otherOrder)) << r.failures();
        ASSERT_TRUE(r.respond(docs_.otherOrder, {{1, 2}, {2, 20}})) << r.failures();
        ASSERT_TRUE(r.receive(docs_.deskOrder, false)) << r.failures();
        Variant custom = Variant::missing();
        ASSERT_TRUE(r.demo()->Req()->CreateTemplate(demo_, docs_.req, "Desks", -99, custom)) << r.failures();

        // A second requisition waiting at the manager, for the approval in-box.
        road::Road second(db().connectionString(), root_, users_);
        ASSERT_TRUE(second.addCatalogueLine("DESK-160", "OAK", "450", "EA") && second.submit()) << second.failures();

        const VariantList req{Variant(docs_.req)};
        docs_.receipt =
            number("SELECT COALESCE(MIN(ReceiptID), 0) FROM Receipt WHERE DocID = ?", {Variant(docs_.deskOrder)});
        docs_.commodity = number("SELECT COALESCE(CommodityID, 0) FROM ReqItem WHERE ReqID = ? AND LineNum = 1", req);
        docs_.smartForm = number("SELECT COALESCE(MIN(SmartFormID), 0) FROM SmartForm");
        docs_.reqAttachment =
            number("SELECT COALESCE(MIN(ReqAttachmentID), 0) FROM ReqAttachment WHERE ReqID = ?", req);
        docs_.lineAttachment =
            number("SELECT COALESCE(MIN(ReqItemAttachmentID), 0) FROM ReqItemAttachment WHERE ReqID = ?", req);
        const VariantList order{Variant(docs_.deskOrder)};
        docs_.orderAttachment =
            number("SELECT COALESCE(MIN(POAttachmentID), 0) FROM POAttachment WHERE POID = ?", order);
        docs_.orderLineAttachment =
            number("SELECT COALESCE(MIN(POItemAttachmentID), 0) FROM POItemAttachment WHERE POID = ?", order);
        docs_.logged = number("SELECT COALESCE(MIN(POID), 0) FROM POLog");
        docs_.costCenter = number("SELECT COALESCE(MIN(CostCenterID), 0) FROM ReqCostDistrib WHERE ReqID = ?", req);
        docs_.paymentMethod =
            number("SELECT COALESCE(MIN(PaymentMethodID), 0) FROM UserPaymentMethod WHERE SysUserID = ?",
                   {Variant(users_.demo)});
    }

    // A file on the requisition's header, as the line's is attached.
    bool attachToHeader(road::Road& r) {
        const std::string stored = std::to_string(r.reqId()) + "-0-terms.txt";
        std::ofstream(win::InstallRoot::privateFolder(win::InstallRoot::path() / "attachments") / stored)
            << "Delivery terms";
        Variant custom = Variant::missing();
        return r.demo()->Attach()->AddNew(demo_, r.reqId(), 0, "terms.txt", stored, "Terms", true, 1, custom);
    }

    // The session a member is called with: the one whose in-box or review list it reads, else the
    // requisitioner's.
    std::shared_ptr<IKxSession> sessionFor(const std::string& member) const {
        static const std::set<std::string> manager = {"KxWF03.Approvals.GetApprovalDelegationListRs",
                                                      "KxWF03.Approvals.GetApprovalReqListRs",
                                                      "KxUI03.UIWF.GetApproverListPage"};
        static const std::set<std::string> auditor = {"KxWF03.ApprovalReview.GetReviewListRs",
                                                      "KxUI03.UIWF.GetReviewerListPage"};
        return manager.contains(member) ? manager_ : auditor.contains(member) ? auditor_ : demo_;
    }

    // Whole argument lists, for the members whose arguments a name alone does not choose.
    std::optional<VariantList> argumentsOf(const std::string& member) const {
        const Variant none = Variant::missing(), desk(docs_.deskOrder), req(docs_.req);
        const std::map<std::string, VariantList> whole = {
            // The receiving service's lists take their values in one array, the page's custom data last.
            {"KxRcv03.POReceipt.GetDocHdrList",
             {array({Variant(""), Variant(""), Variant(""), Variant(""), Variant(""), none})}},
            {"KxRcv03.POReceipt.GetDocItemsList", {array({desk, none})}},
            {"KxRcv03.POReceipt.GetReceiptHdr", {array({desk, none})}},
            {"KxRcv03.POReceipt.GetReceiptHdrList", {array({desk, none})}},
            {"KxRcv03.POReceipt.GetReceiptItems", {array({desk, Variant(true), none})}},
            {"KxRcv03.POReceipt.GetReceiptItemsList", {array({Variant(docs_.receipt), none})}},
            // The log of the order that has entries (the printed one's dispatch).
            {"KxPO03.PurchaseOrder.GetPOLog", {Variant(docs_.logged), Variant("")}},
            {"KxUI03.UIPO.GetLogPurchaseOrder",
             {Variant(docs_.logged), Variant(), Variant(), Variant(), Variant(), Variant(), Variant()}},
            // The summaries over every submitter (0) of the organization's orders, in the road's dates.
            {"KxReport03.AR_POByBorg.GetPOByBorgData",
             {Variant(std::to_string(root_)), Variant("20000101"), Variant("20991231"), Variant("USD"),
              Variant(std::int32_t{0})}},
            {"KxReport03.AR_POByCommodity.GetPOByCommodityData",
             {Variant(std::to_string(root_)), Variant("20000101"), Variant("20991231"), Variant("USD"), Variant(""),
              Variant(std::int32_t{0})}},
            // The lines an approval rule covers, by the rule's key: a commodity, a cost centre, a supplier.
            {"KxWF03.BorgCommodityApprover.GetLineNumsRs", {req, Variant(docs_.commodity)}},
            {"KxWF03.BorgCostCenterApprover.GetLineNumsRs", {req, Variant(docs_.costCenter)}},
            {"KxWF03.BorgSupplierApprover.GetLineNumsRs", {req, Variant(docs_.deskSupplier)}},
            // An attachment of the document, by the document's and the attachment's ids.
            {"KxAttach03.ReqAttachment.GetAttachments", {req, Variant(docs_.reqAttachment)}},
            {"KxAttach03.ReqItemAttachment.GetAttachments", {req, Variant(docs_.lineAttachment)}},
            {"KxAttach03.POAttachment.GetAttachments", {desk, Variant(docs_.orderAttachment)}},
            {"KxAttach03.POItemAttachment.GetAttachments", {desk, Variant(docs_.orderLineAttachment)}},
        };
        const auto it = whole.find(member);
        if (it == whole.end()) return std::nullopt;
        return it->second;
    }

    // An argument chosen by its name: the road's document, line or user it names; nothing for a name
    // this does not know (the type's empty value then).
    std::optional<Variant> byName(const std::string& progId, std::string name) const {
        name = vb::LCase(name);
        const auto ends = [&](const char* end) { return name.ends_with(end); };
        const bool order = progId.find(".PO") != std::string::npos || progId.find("KxPO03") == 0;
        if (ends("reqid")) return Variant(docs_.req);
        // The reconciliation's members read the order its supplier answered.
        const bool reconciled = progId.starts_with("KxRecPO03.") || progId == "KxUI03.UIReconPO";
        if (ends("poid")) return Variant(reconciled ? docs_.otherOrder : docs_.deskOrder);
        if (ends("docid")) return Variant(order ? docs_.deskOrder : docs_.req);
        if (ends("receiptid")) return Variant(docs_.receipt);
        if (ends("linenum") || ends("linenumber") || ends("seqnum")) return Variant(std::int32_t{1});
        if (ends("borgidlist") || ends("borgslist")) return Variant(std::to_string(root_));
        if (ends("borgid")) return Variant(root_);
        if (ends("sysuserid") || ends("userid")) return Variant(users_.demo);
        if (ends("supplierid") || ends("suppid")) return Variant(docs_.deskSupplier);
        if (ends("paymentmethodid")) return Variant(docs_.paymentMethod);
        if (ends("commid") || ends("commodityid")) return Variant(docs_.commodity);
        if (ends("commodityidlist")) return Variant(std::to_string(docs_.commodity));
        if (ends("smartformid")) return Variant(docs_.smartForm);
        if (ends("cursortype") || ends("cursorlocation")) return Variant(std::int32_t{3});
        if (ends("appname")) return Variant(std::string("Ordavia"));
        if (ends("section")) return Variant(std::string("Paging"));
        if (ends("displayfield")) return Variant(std::string("BorgName"));
        if (ends("validationfield")) return Variant(std::string("BorgID"));
        if (ends("validationtable")) return Variant(std::string("Borg"));
        if (ends("startdate")) return Variant(std::string("20000101"));
        if (ends("enddate")) return Variant(std::string("20991231"));
        if (ends("currencycode")) return Variant(std::string("USD"));
        if (ends("connectionstring")) return Variant(connection_);
        if (ends("reqstatusid")) return Variant(std::int32_t{-99});
        if (ends("receiveall")) return Variant(true);
        return std::nullopt;
    }

    // Every required argument, optional ones left out; nothing when one is an object no name chooses.
    std::optional<VariantList> arguments(const std::string& progId, const std::string& member,
                                         const Signature& signature, const std::vector<std::string>& names) const {
        const std::string name = progId + "." + member;
        const auto session = sessionFor(name);
        if (auto whole = argumentsOf(name)) {
            if (!signature.arguments.empty() &&
                ClassReference::callerType(*signature.arguments[0].type) == "IKxSession")
                whole->insert(whole->begin(), Variant(ObjectPtr(session)));
            return whole;
        }
        VariantList args;
        const std::size_t required = signature.arguments.size() - signature.optional;
        for (std::size_t i = 0; i < required; ++i) {
            const std::string type = ClassReference::callerType(*signature.arguments[i].type);
            if (type == "IKxSession") {
                args.emplace_back(ObjectPtr(session));
                continue;
            }
            if (i < names.size())
                if (auto v = byName(progId, names[i])) {
                    args.push_back(*v);
                    continue;
                }
            if (type == "String") args.emplace_back(std::string());
            else if (type == "Boolean") args.emplace_back(false);
            else if (type == "Variant") args.emplace_back();
            else if (type == "Long" || type == "Integer" || type == "Byte" || type == "Double" || type == "Single" ||
                     type == "Currency" || type == "Decimal")
                args.emplace_back(std::int32_t{0});
            else return std::nullopt;
        }
        // Optional ones while a name chooses them (a line or step number, the pick list's dates).
        for (std::size_t i = required; i < signature.arguments.size() && i < names.size(); ++i) {
            const auto v = byName(progId, names[i]);
            if (!v) break;
            args.push_back(*v);
        }
        return args;
    }

    Documents docs_;
    std::string connection_;
    std::shared_ptr<IKxSession> demo_, manager_, auditor_;
};

TEST_P(ListedColumnsTest, AreTheFieldsOfTheRowsMembersHandBackOnTheRoadsDocuments) {
    const std::string text = reference();
    const auto listed = listedColumns(text);
    const auto names = argumentNames(text);
    ASSERT_FALSE(listed.empty()) << "docs/classes.md lists no columns";
    // The text-keyed cost-object codes the seed leaves empty: their lists answer Nothing without a row.
    for (const char* table : {"AccountAssignment", "InternalOrder", "Plant", "Project"})
        sql(std::string("INSERT INTO ") + table + " (" + table + "ID, Description) VALUES ('X1', 'One code')");
    walkTheRoad();
    if (HasFatalFailure()) return;
    // The desk's supplier ships by the first ship method, as the administration would enter it.
    sql("INSERT INTO SupplierShipMethod (SupplierID, ShipMethodID) SELECT ?, MIN(ShipMethodID) FROM ShipMethod",
        {Variant(docs_.deskSupplier)});

    std::set<std::string> members;
    for (const auto& [progId, member, lists] : listed) {
        const std::string name = progId + "." + member;
        members.insert(name);
        if (kUnchecked.contains(name)) continue;
        SCOPED_TRACE(name);
        const ObjectPtr object = createObject(progId);
        // A report class is handed the session before its data is asked for, as the report page does.
        if (const auto* setter = object->dispatchTable().find("Session"); setter && setter->set) {
            VariantList session{Variant(ObjectPtr(sessionFor(name)))};
            object->invoke("Session", InvokeKind::PropertySet, session);
        }
        // A class whose lists read its own organization (KxCom03.Borg) holds the demonstration one.
        if (const auto* borg = object->dispatchTable().find("BorgID"); borg && borg->let) {
            VariantList id{Variant(root_)};
            object->invoke("BorgID", InvokeKind::PropertyLet, id);
        }
        const DispatchTable::Member& thunks = *object->dispatchTable().find(member);
        const auto known = names.find(name);
        auto args = arguments(progId, member, thunks.callSignature,
                              known == names.end() ? std::vector<std::string>{} : known->second);
        ASSERT_TRUE(args) << name << " takes an object no name chooses: give its arguments or name it in kUnchecked";
        Variant result;
        try {
            result = object->invoke(member, InvokeKind::Method, *args);
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << " raised " << toComError(e).description();
            continue;
        }
        const auto rows = result.isObject() ? objectAs<ado::Recordset>(result) : nullptr;
        if (!rows) {
            ADD_FAILURE() << name << " answered Nothing on the road's documents";
            continue;
        }
        // Compared as a recordset finds a field, without regard to case: PostgreSQL spells some names its
        // own way ("AdHocFlag" where SQLite keeps the statement's "AdhocFlag", "borgid" for a pick list's
        // unquoted "BorgID").
        const auto fields = fieldNames(*rows);
        const auto folded = [](std::vector<std::string> names) {
            for (auto& n : names) n = vb::LCase(n);
            return names;
        };
        const bool listedSo =
            std::any_of(lists.begin(), lists.end(), [&](const auto& list) { return folded(list) == folded(fields); });
        EXPECT_TRUE(listedSo) << name << " hands back " << vb::Join(fields, ", ") << "\nbut the reference lists "
                              << vb::Join(lists.front(), ", ");
    }
    for (const auto& [name, reason] : kUnchecked)
        EXPECT_TRUE(members.contains(name)) << name << " is no longer a listed member (" << reason << ")";
}

KX_INSTANTIATE_ENGINE_TESTS(ListedColumnsTest);

}  // namespace
}  // namespace kx::classref
