// The facade's calls beside the SQL they run, each pair side by side on one engine:
// - UIUtility.GetAppIniValue, as a page calls it by name (the facade makes the configuration object
//   through the factory, which runs "AppIni_Sel" through the data layer), against "AppIni_Sel" run on a
//   connection held open;
// - UICat.ListParts by name, the first page of a top commodity over 10,000 parts, against the search
//   statement the part search runs (its text and values as the search's debug mode shows them);
// - a display page of 20 rows cut from a list of 10,000 requisitions with two dates a row (the
//   business rows read through the data layer, the page built as every list method builds it: paging
//   and date format configuration, the clone, two display dates a row, the five paging values) against
//   the list's SQL read into a client-side recordset on a connection held open;
// - UIReq.GetListPage by name, its first and its last page of the 10,000 requisitions, against the
//   requisition's privilege question and "ReqListView_Lst" read into a client-side recordset on a
//   connection held open;
// - UIWF.GetApproverListPage, the first and the last page of an approval in-box of 10,000 steps that
//   reach the user through a delegation, against what it must do at least: the "bac" question and
//   "Approval_Lst_Delegation" read into a client-side recordset on a connection held open;
// - UIReq.GetItemsRs by name, a requisition of 50 lines a third each in dollars, euros and pounds,
//   against the SQL it runs: the clock, the date format, the requisition's privilege question,
//   "ReqItem_Lst" read into a client-side recordset, and the rate in force for each line in another
//   currency, on a connection held open;
// - UIReq.GetReqCart by name for the same requisition, against the privilege question (asked for the
//   totals and for the header), "Req_Sel_PriceQty", the rate of each line total in another currency,
//   "ReqView_Sel" and the date format, on a connection held open.
//
//   build/bin/kxui_bench [--rows=10000]                          SQLite
//   scripts/with-postgres build/bin/kxui_bench [--rows=10000]    SQLite and PostgreSQL
//
// --rows: the parts and the requisitions generated (in the in-box and the lists), a multiple of 20 from 40, so that
// the last page holds 20 rows too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/NamedSql.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/KxUI/bench/BenchmarkSupport.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxCom03.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedInSession.h"

namespace {

using namespace kx;
using namespace kx::test;
using namespace kx::bench;

struct Tenant {
    std::unique_ptr<TestDatabase> db;
    std::string name;
    std::int32_t topCommodity = 0;
    std::int32_t demo = 0, borg = 0;
    std::int32_t linesReq = 0;  // the requisition with kLines lines
    int rows = 0;               // the parts and the requisitions generated
};

constexpr int kLines = 50;
constexpr const char* kRequisitionList =
    "SELECT ReqID, ReqNum, ReqName, ReqStatusID, CreateDate, SubmitDate FROM Req ORDER BY ReqID";

// The demonstration catalogue grown to t.rows parts spread over its three leaf commodities and two
// suppliers, each with an English description and a dollar price; and t.rows requisitions of
// the demonstration organization, each created and submitted by a colleague of the demonstration user: the
// in-box leaves out the reader's own requisitions, so with them it was empty and the set-up stopped.
void load(Tenant& t) {
    auto connection = t.db->connect();
    auto& s = connection->session();
    s.begin(ado::adXactReadCommitted);
    s.execute(numbers(t.rows) +
              "INSERT INTO Cat_PartInfo (PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, "
              "SupplierPartNum) SELECT 100000 + n.i, s.SupplierID, m.MfrID, c.CommodityID, c.LNum, 'EA', 'G' || n.i "
              "FROM n, Supplier s, Mfr m, Commodity c WHERE s.Code = CASE WHEN n.i % 2 = 0 THEN 'SCHMIDT' ELSE "
              "'PAPER' END AND m.Code = 'ACME' AND c.LNum = CASE n.i % 3 WHEN 0 THEN 3 WHEN 1 THEN 5 ELSE 8 END");
    s.execute(
        "INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc) SELECT PartID, 0, 'en', "
        "'Generated item ' || PartBaseID, 'A generated item' FROM Cat_PartInfo WHERE PartBaseID > 100000");
    s.execute(
        "INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum) SELECT "
        "PartID, SupplierID, SupplierID, 1 + PartBaseID % 97, 'USD', LNum FROM Cat_PartInfo WHERE PartBaseID > "
        "100000");
    s.execute(
        "INSERT INTO SysUser (LoginID, Name, HomeBorgID) SELECT 'colleague', 'Bench Colleague', HomeBorgID "
        "FROM SysUser WHERE LoginID = 'demo'");
    s.execute(numbers(t.rows) +
              "INSERT INTO Req (BorgID, ReqNum, ReqName, ReqStatusID, RequisitionerID, CreateDate, SubmitDate) "
              "SELECT u.HomeBorgID, 'B' || n.i, 'Bench requisition ' || n.i, 2, u.SysUserID, CURRENT_TIMESTAMP, "
              "CURRENT_TIMESTAMP FROM n, SysUser u WHERE u.LoginID = 'colleague'");
    // Every requisition waits for one approver, who hands his approvals to the demonstration user.
    s.execute(
        "INSERT INTO SysUser (LoginID, Name, HomeBorgID) SELECT 'delegator', 'Away Approver', HomeBorgID "
        "FROM SysUser WHERE LoginID = 'demo'");
    s.execute(
        "INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, "
        "Enabled) SELECT a.HomeBorgID, a.SysUserID, d.SysUserID, ?, ?, TRUE FROM SysUser a, SysUser d WHERE "
        "a.LoginID = 'delegator' AND d.LoginID = 'demo'",
        {Variant(Date{36526}), Variant(Date{73051})});
    s.execute(
        "INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, "
        "ApproverBorgID, ApprovalStatusID, PrevSeqNum, NextSeqNum, ApproveBeginDate) SELECT r.ReqID, 1, 1, 0, "
        "r.RequisitionerID, a.SysUserID, a.HomeBorgID, 3, 0, 0, r.CreateDate FROM Req r, SysUser a WHERE "
        "a.LoginID = 'delegator' AND r.ReqNum LIKE 'B%'");
    // The first requisition gets kLines lines, a third each in dollars (the organization's), euros and pounds.
    s.execute(numbers(kLines) +
              "INSERT INTO ReqItem (ReqID, LineNum, ReqStatusID, PartDesc, OrderQty, UnitPrice, CurrencyCode, "
              "DeliverByDate, BillToID, ShipToID) SELECT r.ReqID, n.i, r.ReqStatusID, 'Bench line ' || n.i, n.i, "
              "1.25 * n.i, CASE n.i % 3 WHEN 0 THEN 'USD' WHEN 1 THEN 'EUR' ELSE 'GBP' END, r.CreateDate, "
              "b.BillToID, b.ShipToID FROM n, Req r JOIN Borg b ON b.BorgID = r.BorgID WHERE r.ReqNum = 'B1'");
    s.commit();
    s.execute("ANALYZE");
    t.linesReq = vb::CLng(s.scalar("SELECT ReqID FROM Req WHERE ReqNum = 'B1'"));
    t.demo = vb::CLng(s.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"));
    t.borg = vb::CLng(s.scalar("SELECT HomeBorgID FROM SysUser WHERE LoginID = 'demo'"));
    t.topCommodity = vb::CLng(s.scalar("SELECT CommodityID FROM Commodity WHERE LNum = 1"));
}

const VariantList kKey = {Variant("Ordavia"), Variant("Paging"), Variant("Page Size")};

// The part search's statement as its debug mode shows it ("execute sp_executesql N'<text>',
// N'<declarations>', <value>, ..."), bound as "sp_executesql" binds it: positional markers and values.
struct SearchStatement {
    std::string text;
    VariantList values;
};

SearchStatement searchStatement(const std::string& shown) {
    std::size_t at = std::string("execute sp_executesql ").size();
    const auto next = [&]() -> Variant {
        while (at < shown.size() && (shown[at] == ',' || shown[at] == ' ')) ++at;
        if (shown.compare(at, 2, "N'") != 0) {
            const std::size_t end = shown.find(',', at);
            const Variant number(static_cast<std::int32_t>(std::stol(shown.substr(at, end - at))));
            at = end;
            return number;
        }
        std::string text;
        for (at += 2; at < shown.size(); ++at) {
            if (shown[at] != '\'') text += shown[at];
            else if (at + 1 < shown.size() && shown[at + 1] == '\'') text += shown[++at];
            else break;
        }
        ++at;
        return Variant(text);
    };
    const std::string text = vb::CStr(next());
    std::string declared = vb::CStr(next());
    ado::NamedSql::Values named;
    for (std::size_t from = declared.find('@'); from != std::string::npos; from = declared.find('@', from + 1))
        named.emplace_back(declared.substr(from + 1, declared.find(' ', from) - from - 1), next());
    const auto bound = ado::NamedSql::bind(text, named, "bench");
    return {bound.sql, bound.values};
}

// The approval in-box page beside the privilege question and the procedure it cannot do without.
void registerInbox(const Tenant& e) {
    const auto session = signedInSession(e.db->connectionString(), e.demo, e.borg);
    const ObjectPtr wf = createObject("KxUI03.UIWF");
    for (const std::int32_t page : {0, -1}) {
        const auto rows = objectAs<ado::Recordset>(
            callMember(wf, "GetApproverListPage", {Variant(session), Variant(""), Variant(page)}));
        if (!rows) throw std::runtime_error("GetApproverListPage: no page");
        std::fprintf(stderr, "%s: in-box page %d of %d rows shows %d\n", e.name.c_str(), page,
                     vb::CLng(rows->Collect(Variant("UIDisplay_TotalRecords"))), rows->RecordCount());
        benchmark::RegisterBenchmark(
            (e.name + "/UIWF.GetApproverListPage(" + std::to_string(page) + ")").c_str(),
            [session, wf, page](benchmark::State& state) {
                for (auto _ : state) {
                    const auto rows = objectAs<ado::Recordset>(
                        callMember(wf, "GetApproverListPage", {Variant(session), Variant(""), Variant(page)}));
                    if (!rows || rows->RecordCount() != 20) state.SkipWithError("no page");
                }
            })
            ->Unit(benchmark::kMicrosecond);
    }
    const auto db = e.db.get();
    const int inbox = e.rows;
    benchmark::RegisterBenchmark((e.name + "/bac + Approval_Lst_Delegation").c_str(), [db, session,
                                                                                       inbox](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            const auto privilege = make<IUserPrivilege>("KxCom03.UserPrivilege");
            std::int32_t userFilter = 0;
            std::string borgs;
            if (!privilege->ReadAccess(session, "bac", userFilter, borgs)) state.SkipWithError("no bac");
            const auto rows = clientRows(connection, "Approval_Lst_Delegation", ado::adCmdStoredProc,
                                         {Variant(session->UserID()), Variant(""), Variant(borgs)});
            if (rows->RecordCount() != inbox) state.SkipWithError("not the whole in-box");
        }
    })->Unit(benchmark::kMicrosecond);
}

void registerEngine(const Tenant& e) {
    const auto session = demoSession(*e.db);
    const auto db = e.db.get();
    const ObjectPtr utility = createObject("KxUI03.UIUtility");

    benchmark::RegisterBenchmark((e.name + "/UIUtility.GetAppIniValue").c_str(), [session,
                                                                                  utility](benchmark::State& state) {
        Variant value;
        for (auto _ : state) {
            VariantList args{Variant(session), Variant("Page Size"), Variant("Paging"), Variant("Ordavia"),
                             Variant::byRef(value)};
            if (!vb::CBool(utility->invoke("GetAppIniValue", InvokeKind::Method, args))) state.SkipWithError("failed");
        }
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark((e.name + "/AppIni_Sel").c_str(), [db](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            auto command = std::make_shared<ado::Command>();
            command->setActiveConnection(Variant(connection));
            command->setCommandText("AppIni_Sel");
            command->setCommandType(ado::adCmdStoredProc);
            for (const Variant& v : kKey)
                command->Parameters()->Append(command->CreateParameter("", ado::adVarWChar, ado::adParamInput, 50, v));
            Variant affected;
            const auto rows = command->Execute(affected);
            benchmark::DoNotOptimize(rows->fieldValue(3));
        }
    })->Unit(benchmark::kMicrosecond);

    const ObjectPtr cat = createObject("KxUI03.UICat");
    letProperty(cat, "DebugMode", Variant(true));
    const std::int32_t top = e.topCommodity;
    const auto listParts = [session, cat, top] {
        return callMember(cat, "ListParts",
                          {Variant(session), Variant(""), Variant(false), Variant(0), Variant(""), Variant(""),
                           Variant(""), Variant(0), Variant(""), Variant(top), Variant(true), Variant(""), Variant(""),
                           Variant("USD"), Variant("en"), Variant(""), Variant(ado::adOpenStatic)});
    };
    const std::int32_t listed = objectAs<ado::Recordset>(listParts())->RecordCount();
    const SearchStatement search = searchStatement(vb::CStr(getProperty(cat, "LastQueryString")));
    std::fprintf(stderr, "%s: ListParts lists %d parts\n", e.name.c_str(), listed);
    benchmark::RegisterBenchmark((e.name + "/UICat.ListParts").c_str(), [listParts](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(listParts());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/ListParts' statement").c_str(), [db, search](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            benchmark::DoNotOptimize(clientRows(connection, search.text, ado::adCmdText, search.values)->RecordCount());
        }
    })->Unit(benchmark::kMicrosecond);

    const auto factory = objectFactory();
    const int middlePage = e.rows / 40;  // of pages of 20 rows
    benchmark::RegisterBenchmark((e.name + "/display page").c_str(), [factory, session,
                                                                      middlePage](benchmark::State& state) {
        for (auto _ : state) {
            const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
            data->setConnString(session->ConnectionString());
            data->setCursorLocation(ado::adUseClient);
            data->setCursorType(ado::adOpenStatic);
            const auto business = data->SqlExecStringRs(kRequisitionList);
            ui::DisplayBuilder display(*factory, session, Variant::missing());
            const std::int32_t dateFormat = display.ReadDateFormatCode();
            const auto date = [&display, dateFormat](const char* column) {
                return [&display, dateFormat, column](ado::Recordset& row) {
                    return Variant(display.FormatDisplayDate(row.Collect(Variant(column)), dateFormat));
                };
            };
            const auto page = display.page(*business,
                                           {{"UIDisplay_CreateDate", ado::adVarWChar, 100, date("CreateDate")},
                                            {"UIDisplay_SubmitDate", ado::adVarWChar, 100, date("SubmitDate")}},
                                           middlePage);
            if (page->RecordCount() != 20) state.SkipWithError("not a page of 20");
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/display page's list").c_str(), [db](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            auto rows = std::make_shared<ado::Recordset>();
            rows->setCursorLocation(ado::adUseClient);
            rows->Open(Variant(kRequisitionList), Variant(connection), ado::adOpenStatic, ado::adLockReadOnly,
                       ado::adCmdText);
            benchmark::DoNotOptimize(rows->RecordCount());
        }
    })->Unit(benchmark::kMicrosecond);

    registerInbox(e);
}

// The requisition list page as a page asks for it, beside what the requisition asks of the database.
void registerListPage(const Tenant& e) {
    const auto session = demoSession(*e.db);
    const ObjectPtr req = createObject("KxUI03.UIReq");
    for (const auto& [page, label] : {std::pair{0, "first"}, {-1, "last"}}) {
        benchmark::RegisterBenchmark((e.name + "/UIReq.GetListPage " + label).c_str(), [session, req,
                                                                                        page](benchmark::State& state) {
            for (auto _ : state) {
                const auto rows = objectAs<ado::Recordset>(callMember(
                    req, "GetListPage",
                    {Variant(session), Variant(""), Variant(""), Variant("ReqID"), Variant(""), Variant(page)}));
                if (!rows || rows->RecordCount() != 20) state.SkipWithError("not a page of 20");
            }
        })->Unit(benchmark::kMicrosecond);
    }
    const auto db = e.db.get();
    const int listed = e.rows;
    benchmark::RegisterBenchmark((e.name + "/ReqListView_Lst and its privilege").c_str(), [db, session, listed](
                                                                                              benchmark::State& state) {
        const auto connection = db->connect();
        const auto privileges = make<IUserPrivilege>("KxCom03.UserPrivilege");
        for (auto _ : state) {
            std::int32_t user = 0;
            std::string borgs;
            if (!privileges->ReadAccess(session, "req", user, borgs)) state.SkipWithError("no privilege");
            const auto rows =
                clientRows(connection, "ReqListView_Lst", ado::adCmdStoredProc,
                           {Variant(user), Variant(""), Variant(""), Variant("ReqID"), Variant(""), Variant(borgs)});
            if (rows->RecordCount() != listed) state.SkipWithError("not the whole list");
        }
    })->Unit(benchmark::kMicrosecond);
}

// The server's clock as "UniversalTime" gives it (an in-out value) on a connection held open.
Date serverNow(const std::shared_ptr<ado::Connection>& connection) {
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(Variant(connection));
    command->setCommandText("UniversalTime");
    command->setCommandType(ado::adCmdStoredProc);
    command->Parameters()->Append(
        command->CreateParameter("", ado::adDBTimeStamp, ado::adParamInputOutput, 0, Variant::null()));
    Variant affected;
    command->Execute(affected, Variant::missing(), ado::adExecuteNoRecords);
    return vb::CDate(command->Parameters()->Item(Variant(0))->Value());
}

// The rate in force for each row of `rows` whose currency (column `currency`) is not the
// organization's, read as the converter reads it; `distinct` asks each currency and amount once.
void readRates(const std::shared_ptr<ado::Connection>& connection, ado::Recordset& rows, std::int32_t borg,
               const char* amount, bool distinct, Date when) {
    std::vector<std::pair<std::string, double>> asked;
    for (; !rows.Eof(); rows.MoveNext()) {
        const std::string currency = vb::CStr(rows.Collect(Variant("CurrencyCode")));
        if (currency == "USD") continue;
        const std::pair key{currency, vb::CDbl(rows.Collect(Variant(amount)))};
        if (distinct && std::find(asked.begin(), asked.end(), key) != asked.end()) continue;
        asked.push_back(key);
        const auto rate = clientRows(connection, "ExchangeRate_Sel_InForce", ado::adCmdStoredProc,
                                     {Variant(borg), Variant(currency), Variant("USD"), Variant(when)});
        if (rate->Eof()) throw std::runtime_error("no rate for " + currency);
    }
}

// A requisition's lines and its cart box as the pages ask for them, beside the SQL they run.
void registerLinesAndCart(const Tenant& e) {
    const auto session = signedInSession(e.db->connectionString(), e.demo, e.borg);
    const ObjectPtr req = createObject("KxUI03.UIReq");
    const std::int32_t id = e.linesReq;
    const auto db = e.db.get();
    const auto privilege = [session, id] {
        if (!utility::coversDocument(session, utility::documents::kRequisition, id, {"req"}))
            throw std::runtime_error("no req privilege");
    };
    const VariantList dateFormat = {Variant("Ordavia"), Variant("UI"), Variant("DateFormat")};
    const auto lines = objectAs<ado::Recordset>(callMember(req, "GetItemsRs", {Variant(session), Variant(id)}));
    if (!lines || lines->RecordCount() != kLines) throw std::runtime_error("GetItemsRs: not the requisition's lines");
    std::fprintf(stderr, "%s: GetItemsRs shows line 1 (EUR 1.25) at %s\n", e.name.c_str(),
                 vb::CStr(lines->Collect(Variant("UIDisplay_UnitPrice"))).c_str());
    benchmark::RegisterBenchmark((e.name + "/UIReq.GetItemsRs 50 lines").c_str(), [session, req,
                                                                                   id](benchmark::State& state) {
        for (auto _ : state) {
            const auto rows = objectAs<ado::Recordset>(callMember(req, "GetItemsRs", {Variant(session), Variant(id)}));
            if (!rows || rows->RecordCount() != kLines) state.SkipWithError("not the requisition's lines");
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/GetItemsRs' SQL").c_str(), [db, e_borg = e.borg, id, privilege,
                                                                         dateFormat](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            const Date now = serverNow(connection);
            benchmark::DoNotOptimize(clientRows(connection, "AppIni_Sel", ado::adCmdStoredProc, dateFormat));
            privilege();
            const auto rows = clientRows(connection, "ReqItem_Lst", ado::adCmdStoredProc, {Variant(id), Variant(0)});
            if (rows->RecordCount() != kLines) state.SkipWithError("not the requisition's lines");
            readRates(connection, *rows, e_borg, "UnitPrice", false, now);
        }
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark((e.name + "/UIReq.GetReqCart").c_str(), [session, req, id](benchmark::State& state) {
        for (auto _ : state) {
            const auto row = objectAs<ado::Recordset>(callMember(req, "GetReqCart", {Variant(session), Variant(id)}));
            if (!row || vb::CStr(row->Collect(Variant("ItemCount"))) != "50") state.SkipWithError("not the cart");
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((e.name + "/GetReqCart's SQL").c_str(), [db, session, e_borg = e.borg, id, privilege,
                                                                          dateFormat](benchmark::State& state) {
        const auto connection = db->connect();
        for (auto _ : state) {
            privilege();
            const auto prices = clientRows(connection, "Req_Sel_PriceQty", ado::adCmdStoredProc, {Variant(id)});
            const Date reqDate = vb::CDate(prices->Collect(Variant("ReqDate")));
            // The converter is asked for each line's total, once per currency and amount.
            auto totals = std::make_shared<ado::Recordset>();
            totals->Fields()->Append("CurrencyCode", ado::adVarWChar, 3);
            totals->Fields()->Append("Total", ado::adDouble);
            totals->Open();
            for (; !prices->Eof(); prices->MoveNext()) {
                totals->AddNew();
                totals->setFieldValue(0, prices->Collect(Variant("CurrencyCode")));
                totals->setFieldValue(1, Variant(vb::CDbl(prices->Collect(Variant("UnitPrice"))) *
                                                 vb::CDbl(prices->Collect(Variant("OrderQty")))));
                totals->Update();
            }
            totals->MoveFirst();
            readRates(connection, *totals, e_borg, "Total", true, reqDate);
            privilege();
            benchmark::DoNotOptimize(
                clientRows(connection, "ReqView_Sel", ado::adCmdStoredProc,
                           {Variant(id), Variant(session->UserID()), Variant(session->SessionGUID())}));
            benchmark::DoNotOptimize(clientRows(connection, "AppIni_Sel", ado::adCmdStoredProc, dateFormat));
        }
    })->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int rows = 10000;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rows=", 7) == 0) rows = std::stoi(argv[i] + 7);
    if (rows < 40 || rows % 20 != 0) {
        std::fprintf(stderr, "kxui_bench: --rows takes a multiple of 20 from 40\n");
        return 2;
    }
    ScopedHome home;
    std::vector<Tenant> engines;
    for (auto& [db, name] : bench::productDatabases()) engines.push_back({std::move(db), name});
    for (auto& e : engines) {
        e.rows = rows;
        load(e);
        registerEngine(e);
        registerListPage(e);
        registerLinesAndCart(e);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
