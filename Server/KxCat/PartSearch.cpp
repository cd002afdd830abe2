/*
 * Composes and runs the catalogue's searches: parts by many criteria, one part's details, its
 * attachments, a user's favourites, free-text hits and the children of a commodity. A search
 * method hands a builder to search, which loads the catalogue information, opens a connection and
 * a transaction, lets the builder compose a Statement, runs it and closes again. Builders may run
 * small lookups on the same connection first. They depend on catalogInfo_, executionMode_ and
 * executor_, which search fills beforehand, so they work only inside it. The two orderability
 * methods bypass search: one only composes text, the other calls a stored procedure.
 */
#include "Server/KxCat/PartSearch.h"

#include <cctype>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/LikePattern.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"
#include "Server/KxCat/CatInfoStatics.h"
#include "Server/KxCat/DSN.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxCom03.h"

namespace kx::cat {
namespace {

// The privilege whose read scope says which other organizations' catalogues a user may search for: the
// organizations of the orders the user may view, which is where callers take another organization from.
constexpr const char* kOrganizationScopePrivilege = "pop";

// The order matters: under sp_executesql, makeRecordSet passes the values by position, in the
// order of statement.values in ListParts. Nineteen declarations stand against nineteen values, so
// a parameter added here needs its value at the same place there. All are declared even when a
// search lacks the criterion and its text never names them.
constexpr const char* kListPartsDeclarations =
    "@BorgID INT, @SearchStmt nvarchar(3000), @PartNumType int, @PartNum nvarchar(50), @PartNumExt nvarchar(50), "
    "@SupplierName nvarchar(50), @SupplierID int, @ManufacturerName nvarchar(50), @CommodityID int, "
    "@SearchCurrency1 nchar(10), @SearchCurrency2 nchar(10), @DisplayCurrency nchar(10), @LangCode nvarchar(3), "
    "@UOM nchar(3), @SearchVal1 nchar(3), @SearchVal2 nchar(3), @LNum int, @RNum int, @MfrID int ";

// A part number pattern is matched with the pattern bound, so one compiled statement serves every
// search: the engine walks the case-blind part number index between the bounds of the pattern's literal
// head instead of reading the pattern while planning. PostgreSQL takes text that is valid UTF-8 only,
// so there the bounds are used when both are ASCII.
bool rangeFor(std::int32_t kind, const ado::LikePattern::Range& range) {
    if (range.low.empty()) return false;
    if (kind == db::kCatSQLite) return true;
    // The PostgreSQL condition names both bounds unconditionally, so a range without an upper
    // bound cannot be used there; SQLite's leaves the upper one out.
    return kind == db::kCatPostgreSQL && !range.high.empty() && ascii::isAscii(range.low) && ascii::isAscii(range.high);
}

// Writes a half-open interval over the case-folded column: low belongs to it, high does not. With
// low "ab1" and high "ab2", the number "AB1-7" compares as "ab1-7" and is inside, while "AB2" is
// outside. The column has to be spelled with the same folding and collation as the index, or the
// engine cannot use the index for the comparison.
std::string rangeCondition(std::int32_t kind, const std::string& column, const ado::LikePattern::Range& range) {
    if (kind == db::kCatPostgreSQL) {
        const std::string folded = "lower(" + column + " COLLATE \"C\") ";
        const auto bound = [](const char* name) { return "(CAST(@" + std::string(name) + " AS TEXT) COLLATE \"C\") "; };
        return "and " + folded + ">= " + bound("PartNumLow") + "and " + folded + "< " + bound("PartNumHigh");
    }
    const std::string folded = column + " COLLATE NOCASE ";
    std::string text = "and " + folded + ">= @PartNumLow ";
    if (!range.high.empty()) text += "and " + folded + "< @PartNumHigh ";
    return text;
}

// Accepts an optional minus sign followed by digits only: "-12" passes, while an empty text, "-"
// alone, "+5" and "1.0" do not. Size is not checked, so a long row of digits passes too.
bool isWholeNumber(const std::string& text) {
    std::size_t i = text.starts_with("-") ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

PartSearch::PartSearch() : ClassFrame({"PartSearch", std::string(kCatTitle)}) {}

// Reads catalogInfo_ and executionMode_, so both must be set before: search gets them from
// fetchCatalogInfo and startDataAccess, and GenerateIsPartOrderable sets the mode itself.
db::CatStatementWriter PartSearch::writer() {
    return db::CatStatementWriter(*catalogInfo_, executionMode_, markerCounter_, catalogInfo_->writerSettings());
}

// Turns a failed load into a raised error, so callers can use the returned reference without a
// null test. When not even an error object came back, the error raised is "object not set".
CatalogInfo& PartSearch::fetchCatalogInfo(const std::shared_ptr<IKxSession>& session) {
    std::shared_ptr<IKxError> error;
    catalogInfo_ = CatInfoStatics::GetCatalogInfo(session, error);
    if (!catalogInfo_) {
        if (!error) raiseVbError(vbErrObjectNotSet);
        throw ComError(error->Number(), error->Location(), error->Description());
    }
    return *catalogInfo_;
}

// Prepares executor_ for one search and must follow fetchCatalogInfo, since the execution mode and
// the isolation level come from catalogInfo_. The isolation level is set before BeginTrans because
// ADO applies it to the next transaction, not to one already open.
bool PartSearch::startDataAccess(const std::shared_ptr<IKxSession>& session, std::int32_t cursorType,
                                 std::int32_t cursorLocation, bool literal) {
    return run<Outcome::FailureOnly>(
        "startDataAccess",
        [&] {
            executor_ = create<IMDataAccess>("KxUtility03.MDataAccess");
            executionMode_ = catalogInfo_->ExecutionMode(literal ? 1 : 0);
            // Mode 2 sends each statement as an argument of the procedure sp_executesql, hence the
            // stored-procedure command type; in the other modes the text itself is the command.
            executor_->setCommandType(executionMode_ == 2 ? ado::adCmdStoredProc : ado::adCmdText);
            executor_->setTimeOut(30);
            executor_->setCursorType(cursorType);
            // An omitted cursor location arrives as 0, which no connection takes: the executor's own stands.
            if (cursorLocation != 0) executor_->setCursorLocation(cursorLocation);
            executor_->setLockType(ado::adLockReadOnly);
            if (catalogInfo_->ReadUnCommitted()) executor_->setIsolationLevel(ado::adXactReadUncommitted);
            utility::openConnection(*executor_, utility::required(session).ConnectionString());
            // Its own bracket: the search reads in one transaction that endDataAccess closes.
            executor_->BeginTrans();
            executor_->ParametersDelete();
            if (debugQryPlan_) catalogInfo_->StartSqlTrace(*executor_);
            return true;
        },
        false, [&] { recordCount_ = 0; });
}

// Adds the declaration and its value together, which keeps the two lists in step by position. Both
// callers run it after BuildFullTextQuery and after filling the fixed part of their lists, so the
// word lands behind them. On databases other than SQLite, or without a search word, the statement
// stays as it is.
void PartSearch::bindSearchWord(Statement& statement) const {
    const std::string& word = catalogInfo_->FreeTextSearchWord();
    if (word.empty() || catalogInfo_->DbmsType() != db::kCatSQLite) return;
    statement.declarations += ", @SearchWord nvarchar(3000)";
    statement.values.push_back(Variant(word));
}

// Does nothing when no executor was made. Errors from stopping the trace or from the commit are
// swallowed, so they cannot take the place of the search's own result or error, and the executor
// is let go in either case.
bool PartSearch::endDataAccess() {
    if (!executor_) return true;
    utility::ignoringErrors([&] {
        if (debugQryPlan_) catalogInfo_->StopSqlTrace(*executor_);
        executor_->CommitTrans();
    });
    executor_.reset();
    return true;
}

// Runs a composed statement on the open executor. In mode 2 the call is sp_executesql with the
// text, the declarations and then the values, matched by position; otherwise the text is run
// directly and statement.values serves the debug output only. Callers set lastQueryString_ to the
// statement's text first, because debug mode wraps that text with the parameters here.
std::shared_ptr<ado::Recordset> PartSearch::makeRecordSet(const Statement& statement) {
    return run<Outcome::FailureOnly>(
        "makeRecordSet",
        [&]() -> std::shared_ptr<ado::Recordset> {
            std::string valueList;
            if (debugMode_) {
                for (const Variant& value : statement.values) {
                    if (!valueList.empty()) valueList += ", ";
                    const Variant& v = value.deref();
                    // For the debug text only: a string is shown as a quoted literal, so O'Brien
                    // becomes N'O''Brien', and any other value as its plain text.
                    valueList += v.valueType() == vtString ? "N'" + ado::SqlText::doubledQuotes(v.rawString()) + "'"
                                                           : vb::CStr(v);
                }
            }
            std::shared_ptr<ado::Recordset> rows;
            if (executionMode_ == 2) {
                VariantList array{Variant(statement.text), Variant(statement.declarations)};
                array.insert(array.end(), statement.values.begin(), statement.values.end());
                rows = utility::required(executor_).SqlExecSpRs("sp_executesql",
                                                                ParamArray{{Variant(SafeArray::ofVariants(array))}});
                if (debugMode_)
                    lastQueryString_ = "execute sp_executesql N'" + ado::SqlText::doubledQuotes(lastQueryString_) +
                                       "', N'" + ado::SqlText::doubledQuotes(statement.declarations) + "', " +
                                       valueList;
            } else {
                rows = utility::required(executor_).SqlExecStringRs(statement.text);
                if (debugMode_)
                    lastQueryString_ = executionMode_ == 3
                                           ? "Query Parameters: " + valueList + "    Query Text: " + lastQueryString_
                                           : statement.text;
            }
            recordCount_ = 0;
            // The same executor serves a builder's lookups and then the main statement; parameters
            // left behind by one would be sent along with the next.
            executor_->ParametersDelete();
            if (!executor_->Success()) utility::raiseFailureOf(*executor_);
            if (rows) recordCount_ = rows->RecordCount();
            return rows;
        },
        nullptr, [&] { recordCount_ = 0; });
}

// Runs one search from start to end; the public methods supply only the build step. The order is
// fixed: the writer needs the catalogue information and the execution mode, and build may send
// lookups, so the connection has to be open before it. endDataAccess stands outside the guarded
// part, so it is reached also when startDataAccess answers false, and closes whatever had been
// opened by then.
std::shared_ptr<ado::Recordset> PartSearch::search(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                                   std::int32_t cursorType, std::int32_t cursorLocation,
                                                   const Builder& build) {
    setSuccess(true);
    auto result = run<Outcome::FailureOnly>(member, [&]() -> std::shared_ptr<ado::Recordset> {
        fetchCatalogInfo(session);
        // Values are always bound, never written into the text: no literal mode.
        if (!startDataAccess(session, cursorType, cursorLocation, false)) return nullptr;
        auto w = writer();
        Statement statement = build(w);
        // SET LOCAL lasts until the transaction ends, so the settings hold for the main statement
        // and vanish with the commit in endDataAccess. They are sent after build, which means that
        // the lookups build made have already run without them.
        for (const std::string& setting : statement.localSettings)
            if (!executor_->SqlExecString("SET LOCAL " + setting)) utility::raiseFailureOf(*executor_);
        lastQueryString_ = statement.text;
        catalogInfo_->BindOracleParameters(*executor_, statement.text, statement.oracle);
        return makeRecordSet(statement);
    });
    endDataAccess();
    return result;
}

// Runs a small statement in the middle of a build, on the connection and in the transaction of the
// search. It overwrites lastQueryString_ and recordCount_; the main statement sets both again
// afterwards.
std::shared_ptr<ado::Recordset> PartSearch::runLookup(Statement statement) {
    catalogInfo_->BindOracleParameters(*executor_, statement.text, statement.oracle);
    lastQueryString_ = statement.text;
    return makeRecordSet(statement);
}

// Reads a commodity's place in the nested-set numbering: the commodity and everything below it
// have an LNum between its LNum and its RNum. With 10 and 19, a commodity numbered 14 lies in the
// subtree and one numbered 20 does not. An unknown commodity leaves 0 and 0, and the search then
// goes on with those numbers.
void PartSearch::getCommodityRange(db::CatStatementWriter& w, std::int32_t commodityID, std::int32_t& lNum,
                                   std::int32_t& rNum) {
    const auto rows =
        runLookup({"Select LNum, RNum from Commodity where CommodityID = " + w.numberParam("CommodityID", commodityID),
                   "@CommodityID int",
                   {Variant(commodityID)},
                   {{"CommodityID", Variant(commodityID)}}});
    lNum = rNum = 0;
    if (!rows || rows->Eof()) return;
    lNum = vb::CLng(rows->Collect(Variant(0)));
    rNum = vb::CLng(rows->Collect(Variant(1)));
}

namespace {

// The one row's first column, or 0 for no row or several.
std::int32_t onlyRow(const std::shared_ptr<ado::Recordset>& rows) {
    if (!rows || rows->Eof()) return 0;
    const std::int32_t id = vb::CLng(rows->Collect(Variant(0)));
    rows->MoveNext();
    return rows->Eof() ? id : 0;
}

}  // namespace

// Tries to turn a name into one id, so that ListParts can compare price.SupplierID instead of
// joining Supplier. If "ACME" fits only supplier 42 the answer is 42; if "A%" fits three
// suppliers, or none, it is 0, and ListParts joins the table with the same condition. The
// condition must use the alias s and the marker of SupplierName.
std::int32_t PartSearch::getSupplierID(const std::string& nameCondition, const std::string& supplierName) {
    return onlyRow(runLookup({"Select SupplierID from Supplier s where " + nameCondition,
                              "@SupplierName nvarchar(50)",
                              {Variant(supplierName)},
                              {{"SupplierName", Variant(supplierName)}}}));
}

std::int32_t PartSearch::getMfrID(const std::string& nameCondition, const std::string& manufacturerName) {
    return onlyRow(runLookup({"Select MfrID from Mfr m where " + nameCondition,
                              "@ManufacturerName nvarchar(50)",
                              {Variant(manufacturerName)},
                              {{"ManufacturerName", Variant(manufacturerName)}}}));
}

// A search whose only criteria are a supplier and a commodity sub-tree, or none, meets parts by the
// thousand; below this many prices it is quicker to price them all than to walk the descriptions.
constexpr std::int32_t kPageFirstPrices = 5000;

// Asks the database whether walking the descriptions first is worth it for this search, with
// kPageFirstPrices as the limit. The first column of the probe is the answer; the second and third
// fill walk, which tells ListParts which form of page statement to compose. walk is filled even
// when the answer is no, and left untouched when the probe returns no row. The conditions name
// only columns of price, because the probe gets no other table of the search.
bool PartSearch::pageFirstPays(db::CatStatementWriter& w, std::int32_t borg, const std::string& lang,
                               std::int32_t supplierID, std::int32_t lNum, std::int32_t rNum, bool subtree,
                               PageWalk& walk) {
    std::string conditions;
    if (supplierID > 0) conditions += "and price.SupplierID = " + w.numberParam("SupplierID", supplierID) + " ";
    if (subtree)
        conditions += "and price.LNum >= " + w.numberParam("LNum", lNum) +
                      " and price.LNum <= " + w.numberParam("RNum", rNum) + " ";
    const auto rows = runLookup({w.pageFirstProbe(borg, lang, conditions, kPageFirstPrices),
                                 "@LangCode nvarchar(3), @SupplierID int, @LNum int, @RNum int, @BorgID int",
                                 {Variant(lang), Variant(supplierID), Variant(lNum), Variant(rNum), Variant(borg)},
                                 {}});
    if (!rows || rows->Eof()) return false;
    walk.ownSuppliers = vb::CLng(rows->Collect(Variant(1))) == 1;
    walk.oneAccountEach = vb::CLng(rows->Collect(Variant(2))) == 0;
    return vb::CLng(rows->Collect(Variant(0))) == 1;
}

// Decides whose catalogue is searched. A request for 0 or for the user's own organization needs no
// check; another one is granted only if the user's list filter names it. No filter at all counts
// as a refusal.
std::int32_t PartSearch::organizationFor(const std::shared_ptr<IKxSession>& session, std::int32_t requested) {
    const std::int32_t own = utility::required(session).BorgID();
    if (requested == 0 || requested == own) return own;
    // A check that fails narrows the search to the user's own organization, as a refusal does: the
    // search goes on, in the narrowest tree.
    std::optional<utility::ListFilter> filter;
    try {
        filter = utility::listFilter(session, kOrganizationScopePrivilege);
    } catch (...) {
        return own;
    }
    if (!filter) return own;
    // With the list "3, 7" and a request for 7, the pieces are "3" and " 7"; trimming makes the
    // second match. Pieces that are no whole number are passed over before CLng, which would raise
    // an error on them.
    for (const std::string& id : vb::Split(filter->borgIds, ","))
        if (isWholeNumber(vb::Trim(id)) && vb::CLng(Variant(vb::Trim(id))) == requested) return requested;
    return own;
}

// Collects the statement in fragments while it goes through the criteria. price holds the
// conditions on a price and what is joined to it, join the links between tables, range the
// commodity restriction by itself, and from and hints the growing table list. part repeats
// criteria against Cat_PartInfo and is used only if some criterion needs that table (partTable).
// Each criterion also raises flags, from which the index hints are chosen at the end. A criterion
// that is empty after trimming, or an id of 0, adds nothing.
std::shared_ptr<ado::Recordset> PartSearch::ListParts(
    const std::shared_ptr<IKxSession>& p_Session, const std::string& p_sKeywordSearch, bool p_fSearchLongDesc,
    std::int32_t p_sPartNumType, const std::string& p_sPartNum, const std::string& p_sPartNumExt,
    const std::string& p_sSupplierName, std::int32_t p_iSupplierID, const std::string& p_sManufacturerName,
    std::int32_t p_lCommodityID, bool p_fCommoditySubtrees, const std::string& p_sSearchCurrency1,
    const std::string& p_sSearchCurrency2, const std::string& p_sDisplayCurrency, const std::string& p_sLangCode,
    const std::string& p_sUOM, std::int32_t p_oCursorType, std::int32_t p_oCursorLocation, std::int32_t p_eSortOrder,
    std::int32_t p_eSearchType, std::int32_t p_borgID, const Variant&) {
    return search("ListParts", p_Session, p_oCursorType, p_oCursorLocation, [&](db::CatStatementWriter& w) {
        const CatalogInfo& ci = *catalogInfo_;
        const std::int32_t borg = organizationFor(p_Session, p_borgID);
        std::string partNum = vb::Trim(p_sPartNum), ext = vb::Trim(p_sPartNumExt);
        std::string supplierName = vb::Trim(p_sSupplierName), mfrName = vb::Trim(p_sManufacturerName);
        const std::string cur1 = vb::Trim(p_sSearchCurrency1), cur2 = vb::Trim(p_sSearchCurrency2);
        const std::string display = vb::Trim(p_sDisplayCurrency), uom = vb::Trim(p_sUOM);
        std::string lang = vb::Trim(p_sLangCode);
        // Without a part number the type the caller passed has no meaning and is dropped, so later
        // tests need to look at kind alone.
        const std::int32_t kind = partNum.empty() ? catPartNumNone : p_sPartNumType;
        if (lang.empty()) lang = "en";
        std::string keyword = vb::Trim(p_sKeywordSearch);
        // Part ids and part base ids are whole numbers; no other text reaches the statement.
        if ((kind == catPartNumPartID || kind == catPartNumPartBaseID) && !isWholeNumber(partNum))
            raiseVbError(vbErrTypeMismatch);

        std::string price, join, part, range, from, hints, rank;
        std::int32_t lNum = 0, rNum = 0, mfrID = 0, supplierID = p_iSupplierID;
        bool partTable = false, supplierFirst = false, partIdIndex = false, partBaseIndex = false;
        bool supplierFlag = false, mfrFlag = false, commodityFlag = false, partInfoAdded = false;
        bool supplierByName = false;
        ado::LikePattern::Range numberRange;

        if (!keyword.empty()) {
            // On SQLite and PostgreSQL the translated keyword is bound as "@SearchStmt".
            from = ci.FromClause(catalogInfo_->BuildFullTextQuery(keyword, p_fSearchLongDesc, p_eSearchType, 0), "",
                                 from, hints, 1);
            rank = "fts.Rank ";
            price += "and fts.PartID = price.PartID ";
            part += "and fts.PartID = pi.PartID ";
            partIdIndex = true;
        }
        if (kind == catPartNumPartID) {
            price += "and price.PartID = " + w.textParam("PartNum", partNum) + " ";
            part += "and pi.PartID = " + w.textParam("PartNum", partNum) + " ";
            partIdIndex = true;
        } else if (kind == catPartNumPartBaseID) {
            // Price rows are tested by part id, but the base id is a column of Cat_PartInfo. The
            // condition therefore forces that table into the statement through partTable, and
            // partBaseIndex lets its index be hinted.
            price += "and pi.PartBaseID = " + w.textParam("PartNum", partNum) + " ";
            partTable = partBaseIndex = true;
        } else if (kind != catPartNumNone) {
            std::string value = w.textParam("PartNum", partNum);
            std::string number = "and " + ci.LikeClause("pn.PartNum", value, partNum, true);
            // The range only narrows what the engine reads; the pattern condition stays and
            // decides the match. If the range cannot be used it is emptied, because a filled low
            // bound is what later makes the statement declare and bind @PartNumLow and
            // @PartNumHigh.
            numberRange = ado::LikePattern::caseFoldedRange(partNum);
            if (rangeFor(ci.DbmsType(), numberRange)) {
                number += rangeCondition(ci.DbmsType(), "pn.PartNum", numberRange);
            } else {
                numberRange = {};
            }
            if (!ext.empty()) {
                value = w.textParam("PartNumExt", ext);
                number += "and " + ci.LikeClause("pn.PartNumExt", value, ext, true);
            }
            if (kind != catPartNumAny) number += "and pn.PartNumType = " + w.numberParam("PartNumType", kind) + " ";
            from = ci.FromClause("Cat_PartNum", "pn", from, hints, 3);
            // A number row with BuyerCatID 0 counts for every buyer, any other only for the
            // account with that buyer catalogue. Without this test one buyer's private part
            // numbers would find parts for another.
            join += "and pn.PartID = price.PartID and (pn.BuyerCatID = 0 or pn.BuyerCatID = ba.BuyerCatID) ";
            price += number;
            part += "and pn.PartID = pi.PartID ";
            if (!keyword.empty()) join += "and fts.PartID = pn.PartID ";
            partIdIndex = true;
        }
        // Without subtrees a part must be filed at the commodity itself, so only its LNum is
        // compared. For a commodity numbered 10 to 19 that means LNum 10 here, and 10 through 19
        // in the subtree case further down.
        if (p_lCommodityID > 0 && !p_fCommoditySubtrees) {
            getCommodityRange(w, p_lCommodityID, lNum, rNum);
            range += "and price.LNum = " + w.numberParam("LNum", lNum) + " ";
            price += "and price.LNum = " + w.numberParam("LNum", lNum) + " ";
            part += "and pi.LNum = " + w.numberParam("LNum", lNum) + " ";
            commodityFlag = true;
        }
        if (!supplierName.empty()) {
            std::string value = w.textParam("SupplierName", supplierName);
            const std::string name = ci.LikeClause("s." + ci.UpperColumn("Name"), value, supplierName, true);
            // The name takes precedence over the id the caller passed: supplierID is overwritten
            // even when the name fits several suppliers and the result is 0. In that case the name
            // condition alone restricts the supplier.
            supplierID = getSupplierID(name, supplierName);
            if (supplierID == 0) {
                // Supplier may open the table list. If another table is already there,
                // Cat_PartInfo goes in before it, as the table that links a part to its supplier.
                if (from.empty()) {
                    supplierFirst = true;
                } else {
                    w.addPartInfo(from, hints, partInfoAdded);
                    partTable = true;
                }
                price += "and " + name;
                supplierByName = true;
                from = ci.FromClause("Supplier", "s", from, hints, 3);
                join += "and s.SupplierID = price.SupplierID ";
                part += "and s.SupplierID = pi.SupplierID ";
                supplierFlag = true;
            }
        }
        if (supplierID > 0) {
            price += "and price.SupplierID = " + w.numberParam("SupplierID", supplierID) + " ";
            part += "and pi.SupplierID = " + w.numberParam("SupplierID", supplierID) + " ";
            supplierFlag = true;
        }
        if (!mfrName.empty()) {
            std::string value = w.textParam("ManufacturerName", mfrName);
            const std::string name = ci.LikeClause("m." + ci.UpperColumn("Name"), value, mfrName, true);
            mfrID = getMfrID(name, mfrName);
            if (mfrID == 0) {
                // A manufacturer is reached only through Cat_PartInfo, so that table goes in
                // before Mfr. When the list is empty or begins with Supplier it is added later,
                // under partTable; partInfoAdded travels through all these calls so that it enters
                // the list once.
                if (!from.empty() && !supplierFirst) w.addPartInfo(from, hints, partInfoAdded);
                price += "and " + name;
                from = ci.FromClause("Mfr", "m", from, hints, 3);
                join += "and m.MfrID = pi.MfrID ";
                partTable = mfrFlag = true;
            }
        }
        if (mfrID > 0) {
            if (!part.empty() || partTable) w.addPartInfo(from, hints, partInfoAdded);
            price += "and pi.MfrID = " + w.numberParam("MfrID", mfrID) + " ";
            partTable = mfrFlag = true;
        }
        if (!uom.empty()) {
            price += "and pi.UnitOfMeasure = " + w.upperQuotedParam("UOM", uom) + " ";
            partTable = true;
        }
        if (p_lCommodityID > 0 && p_fCommoditySubtrees) {
            getCommodityRange(w, p_lCommodityID, lNum, rNum);
            const auto between = [&](const std::string& column) {
                // Fetched in a statement of its own, so that the marker for LNum is handed out
                // before the one for RNum; C++ leaves open the order of two calls within one chain
                // of additions.
                const std::string low = w.numberParam("LNum", lNum);
                return "and " + column + " >= " + low + " and " + column + " <= " + w.numberParam("RNum", rNum) + " ";
            };
            range += between("price.LNum");
            price += between("price.LNum");
            part += between("pi.LNum");
            commodityFlag = true;
        }
        if (partTable) {
            w.addPartInfo(from, hints, partInfoAdded);
            // Only here do the conditions gathered in part enter the statement, next to the link
            // between part and price. Obsolete parts drop out at the same time.
            join += "and price.PartID = pi.PartID and pi.IsObsolete = 0 " + part;
            // The first criterion that holds names the index, from the narrowest down. With
            // supplier 42 and manufacturer 7 and no part number, the hint is
            // ixCat_PI_SID_MID_LNum. Prices are then reached from the parts found, so partIdIndex
            // is set afterwards and the price table gets ixCat_Price_PartID, whatever led to the
            // parts.
            const char* index = partIdIndex               ? "ixCat_PI_PartID"
                                : partBaseIndex           ? "ixCat_PI_PartBaseID"
                                : supplierFlag && mfrFlag ? "ixCat_PI_SID_MID_LNum"
                                : supplierFlag            ? "ixCat_PI_SuppID_LNum"
                                : mfrFlag                 ? "ixCat_PI_MfrID_LNum"
                                : commodityFlag           ? "ixCat_PI_LNum"
                                                          : nullptr;
            if (index) hints = ci.IndexHint("pi", index, hints);
            partIdIndex = true;
        }
        const char* priceIndex = partIdIndex     ? "ixCat_Price_PartID"
                                 : supplierFlag  ? "ixCat_Price_SuppID_LNum"
                                 : commodityFlag ? "ixCat_Price_LNum"
                                                 : nullptr;
        if (priceIndex) hints = ci.IndexHint("price", priceIndex, hints);

        // A part number with a literal head, alone, names few parts: SQLite reads them first.
        if (ci.DbmsType() == db::kCatSQLite && !numberRange.low.empty() && keyword.empty() && supplierName.empty() &&
            supplierID <= 0 && mfrName.empty() && uom.empty() && p_lCommodityID <= 0)
            w.joinCriterionFirst();
        // True when the criteria can be tested on the price row alone: a supplier id, a commodity
        // subtree, both or none. A supplier and a subtree qualify; adding a unit of measure, which
        // is a column of Cat_PartInfo, does not.
        const bool onlyPriceCriteria = keyword.empty() && kind == catPartNumNone && !supplierByName &&
                                       mfrName.empty() && uom.empty() && !(p_lCommodityID > 0 && !p_fCommoditySubtrees);
        PageWalk walk;
        // pageFirstPays stands last because it sends a query; searches that fail one of the cheap
        // tests before it never pay for that. The range goes along only when a commodity was asked
        // for.
        const bool pageFirst =
            ci.IsEmbeddedKind() && onlyPriceCriteria && db::CatStatementWriter::sortsByDescription(p_eSortOrder) &&
            pageFirstPays(w, borg, lang, supplierID, p_lCommodityID > 0 ? lNum : 0, rNum, p_lCommodityID > 0, walk);
        // A supplier's parts are walked within the supplier while every price names its part's supplier.
        const std::int32_t ownSupplier = walk.ownSuppliers ? supplierID : 0;
        // There are two ways to put the page first when parts may have several accounts:
        // PostgreSQL gets further conditions appended to price, SQLite a text that is handed to
        // makeSearchStatement as pagePrices. With one account each, neither is used and
        // makeWalkedPage composes the whole statement.
        std::string pagePrices;
        if (pageFirst && !walk.oneAccountEach && ci.DbmsType() == db::kCatPostgreSQL)
            price += w.makePageParts(borg, price + join, cur1, cur2, lang, range, ownSupplier);
        else if (pageFirst && !walk.oneAccountEach)
            pagePrices = w.makePagePrices(borg, from, hints, price + join, rank, cur1, cur2, lang, range, ownSupplier);

        Statement statement;
        statement.text =
            pageFirst && walk.oneAccountEach
                ? w.makeWalkedPage(borg, from, hints, price + join, rank, cur1, cur2, display, lang, range, ownSupplier)
                : w.makeSearchStatement(borg, from, hints, price + join, rank, p_eSortOrder, cur1, cur2, display, lang,
                                        range, pagePrices);
        statement.declarations = kListPartsDeclarations;
        statement.values = {Variant(borg),       Variant(keyword), Variant(kind),
                            Variant(partNum),    Variant(ext),     Variant(supplierName),
                            Variant(supplierID), Variant(mfrName), Variant(p_lCommodityID),
                            Variant(cur1),       Variant(cur2),    Variant(display),
                            Variant(lang),       Variant(uom),     Variant("AA"),
                            Variant("AB"),       Variant(lNum),    Variant(rNum),
                            Variant(mfrID)};
        if (!keyword.empty()) bindSearchWord(statement);
        // Declares the bounds exactly when the text contains the range condition. On SQLite the
        // upper bound may be empty and unnamed in the text; it is still declared and bound, so the
        // two lists keep the same length.
        if (!numberRange.low.empty()) {
            statement.declarations += ", @PartNumLow nvarchar(50), @PartNumHigh nvarchar(50)";
            statement.values.insert(statement.values.end(), {Variant(numberRange.low), Variant(numberRange.high)});
        }
        if (ci.DbmsType() == db::kCatPostgreSQL) {
            // Planned for each search the statement costs milliseconds, often more than it runs. One plan
            // serves every value: a part number's walks its range, and a search that meets parts by the
            // thousand walks the descriptions (its text differs). A keyword's plan depends on how many
            // descriptions the word finds, so it is planned for each search.
            if (keyword.empty()) statement.localSettings.push_back("plan_cache_mode = force_generic_plan");
            // A page search's plan may cost more than the server's threshold for compiling expressions,
            // and compiling then takes longer than the search.
            statement.localSettings.push_back("jit = off");
            // The first page's walk, and a word's best read from the rank table, read only indexed tables;
            // taking their hundreds or thousands of parts for a row or two, the planner would scan the small
            // tables whole for each row.
            const bool rankedWord = !keyword.empty() && !ci.FreeTextSearchWord().empty();
            // A part number's or a leaf commodity's parts are read through their criterion's index; allowed
            // sequential scans, the one plan read the small tables whole for each price (the commodity
            // filter's ranges, sorted again every time).
            const bool indexedCriterion =
                keyword.empty() && (kind != catPartNumNone || (p_lCommodityID > 0 && !p_fCommoditySubtrees));
            // A search by part number alone thus runs with three settings: a generic plan, no jit
            // and no sequential scans. A ranked keyword runs with jit, sequential scans and
            // materializing switched off, but is planned anew each time.
            if (pageFirst || rankedWord || indexedCriterion) statement.localSettings.push_back("enable_seqscan = off");
            // The walk carrying every column joins its tables by look-ups in page order. Allowed to hash or
            // merge, the planner would read the small tables whole again for every description row; allowed
            // a bitmap of a supplier's descriptions, it would join all of them and sort.
            if (pageFirst && walk.oneAccountEach)
                for (const char* setting :
                     {"enable_hashjoin = off", "enable_mergejoin = off", "enable_bitmapscan = off"})
                    statement.localSettings.push_back(setting);
            // Taking a word's thousands of ranked parts for a row, it would also keep them aside and join them
            // to every account of the organization instead of looking each part's account up.
            if (rankedWord) statement.localSettings.push_back("enable_material = off");
        }
        // Only Oracle's numbered markers are bound by name (BindOracleParameters).
        if (!ci.IsOracle()) return statement;
        statement.oracle = {{"BorgID", Variant(borg)},
                            {"CommodityID", Variant(p_lCommodityID)},
                            {"DisplayCurrency", Variant(display)},
                            {"LangCode", Variant(lang)},
                            {"LNum", Variant(lNum)},
                            {"ManufacturerName", Variant(mfrName)},
                            {"PartNum", Variant(partNum)},
                            {"PartNumExt", Variant(ext)},
                            {"PartNumType", Variant(kind)},
                            {"RNum", Variant(rNum)},
                            {"SearchCurrency1", Variant(cur1)},
                            {"SearchCurrency2", Variant(cur2)},
                            {"SearchVal1", Variant("AA")},
                            {"SearchVal2", Variant("AB")},
                            {"SupplierID", Variant(supplierID)},
                            {"SupplierName", Variant(supplierName)},
                            {"UOM", Variant(uom)},
                            {"MfrID", Variant(mfrID)}};
        return statement;
    });
}

std::shared_ptr<ado::Recordset> PartSearch::GetPartDetail(
    const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_iPartID, const std::string& p_sSearchCurrency1,
    const std::string& p_sSearchCurrency2, const std::string& p_sDisplayCurrency, const std::string& p_sLangCode,
    std::int32_t p_oCursorType, std::int32_t p_oCursorLocation, std::int32_t p_borgID, const Variant&) {
    return search("GetPartDetail", p_Session, p_oCursorType, p_oCursorLocation, [&](db::CatStatementWriter& w) {
        const CatalogInfo& ci = *catalogInfo_;
        const std::int32_t borg = organizationFor(p_Session, p_borgID);
        const std::string condition = "and price.PartID = " + w.numberParam("PartID", p_iPartID) + " ";
        std::string searchFrom, searchHints, searchConditions = condition, rank;
        // The price table is a subquery in text form, restricted to the part already inside, so
        // that prices of other parts are not worked out first. The same condition is repeated in
        // the outer where clause.
        const std::string priceTable =
            w.makePriceTable(std::to_string(borg), searchFrom, searchHints, searchConditions, rank, p_sSearchCurrency1,
                             p_sSearchCurrency2, false, false, "", 0);
        std::string hints, from;
        for (const auto& [table, alias] : {std::pair<std::string, std::string>{priceTable, "price"},
                                           {"Cat_PartInfo", "pi"},
                                           {"Cat_BorgAccount", "ba"},
                                           {"Supplier", "s"},
                                           {"Mfr", "m"},
                                           {"Cat_PartNum", "spn"}})
            from = ci.FromClause(table, alias, from, hints, 1);
        // The supplier's number is the row with BuyerCatID 0 and type 1. The tables are joined
        // without outer joins, so a part that lacks this row, or an account of the organization
        // with its supplier, gives no result at all.
        std::string where =
            "where pi.SupplierID = s.SupplierID and ba.SupplierID = pi.SupplierID and ba.SupplierID = "
            "s.SupplierID and ba.BorgID = " +
            w.numberParam("BorgID", borg) +
            " and pi.MfrID = m.MfrID and price.PartID = pi.PartID and pi.IsObsolete = 0 and "
            "ba.SupplierID = pi.SupplierID and ba.BorgID = " +
            w.numberParam("BorgID", borg) +
            " and spn.PartID = pi.PartID and spn.BuyerCatID = 0 and spn.PartNumType = 1 " + condition;
        std::string longDesc;
        // Oracle gets the long description as a column expression. The others join Cat_PartDesc
        // and pick the row through its id, which the subselect finds for the language. If it finds
        // none the id becomes 0, so the part then appears only if Cat_PartDesc has a row numbered
        // 0.
        if (ci.IsOracle()) {
            longDesc = w.makeDescColumn("LongDesc", "LongDesc", p_sLangCode);
        } else {
            from = ci.FromClause("Cat_PartDesc", "lpd", from, hints, 1);
            longDesc = "lpd.LongDesc ";
            where += "and lpd.PartDescID " + ci.EqualsAny() + "(select " + ci.NullFunction() + "(" +
                     w.makeDescColumn("PartDescID", "LongDesc", p_sLangCode) + ", 0) " + ci.FromDual() + ") ";
        }
        std::string select =
            "pi.PartID as PartID, pi.UnitOfMeasure as UnitOfMeasure, s.Name as SupplierName, "
            "s.SupplierID as SupplierID, spn.PartNum as SupplierPartNum, spn.PartNumExt as "
            "SupplierPartNumExt, " +
            w.makeBuyerPartNumColumn() + "as BuyerPartNum, m.Name as MfrName, " + w.makeMfrPartNumColumn() +
            "as MfrPartNum, ";
        select += w.makeDisplayPrice(borg, p_sDisplayCurrency) + " as DisplayUnitPrice, ";
        select += w.quotedParam("DisplayCurrency", p_sDisplayCurrency) +
                  " as DisplayCurrencyCode, price.UnitPrice as ActualUnitPrice, price.CurrencyCode as "
                  "ActualCurrencyCode, ";
        select +=
            w.makeDescColumn("ShortDesc", "ShortDesc", p_sLangCode) + "as ShortDesc, " + longDesc + "as LongDesc, ";
        select += w.quotedParam("LangCode", p_sLangCode) + " as LangCode, pi.PartBaseID ";
        Statement statement;
        statement.text = "select " + ci.QueryHint(1, 1, hints) + select + from + where + ci.QueryHint(1, 0, "");
        statement.declarations =
            "@PartID INT, @BorgID INT, @SearchCurrency1 nchar(10), @SearchCurrency2 nchar(10), "
            "@DisplayCurrency nchar(10), @LangCode nvarchar(3), @SearchVal1 nchar(3), "
            "@SearchVal2 nchar(3) ";
        statement.values = {Variant(p_iPartID),
                            Variant(borg),
                            Variant(p_sSearchCurrency1),
                            Variant(p_sSearchCurrency2),
                            Variant(p_sDisplayCurrency),
                            Variant(p_sLangCode),
                            Variant("AA"),
                            Variant("AB")};
        statement.oracle = {{"PartID", Variant(p_iPartID)},
                            {"BorgID", Variant(borg)},
                            {"SearchCurrency1", Variant(p_sSearchCurrency1)},
                            {"SearchCurrency2", Variant(p_sSearchCurrency2)},
                            {"DisplayCurrency", Variant(p_sDisplayCurrency)},
                            {"LangCode", Variant(p_sLangCode)},
                            {"SearchVal1", Variant("AA")},
                            {"SearchVal2", Variant("AB")}};
        return statement;
    });
}

// Takes the session's own organization without an option for another. The organization must have
// an account with the part's supplier, and an attachment must belong to every buyer (BuyerCatID 0)
// or to that account's buyer catalogue.
std::shared_ptr<ado::Recordset> PartSearch::ListPartAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                                std::int32_t p_iPartID, const std::string& p_sLangCode,
                                                                std::int32_t p_oCursorType,
                                                                std::int32_t p_oCursorLocation, const Variant&) {
    const std::string lang = vb::Trim(p_sLangCode);
    return search("ListPartAttachments", p_Session, p_oCursorType, p_oCursorLocation, [&](db::CatStatementWriter& w) {
        const CatalogInfo& ci = *catalogInfo_;
        const std::int32_t borg = p_Session->BorgID();
        std::string hints, from;
        for (const auto& [table, alias] :
             {std::pair{"Cat_PartInfo", "pi"}, {"Cat_BorgAccount", "ba"}, {"Cat_PartAttachment", "pa"}})
            from = ci.FromClause(table, alias, from, hints, 1);
        const std::string base = "where pi.PartID = " + w.numberParam("PartID", p_iPartID) +
                                 " and pi.SupplierID = ba.SupplierID and ba.BorgID = " + w.numberParam("BorgID", borg) +
                                 " and pi.PartID = pa.PartID and (pa.BuyerCatID = 0 or pa.BuyerCatID = ba.BuyerCatID) ";
        const std::string select =
            "pa.PartAttachmentID as PartAttachmentID, pa.PartID as PartID, pa.LangCode as "
            "LangCode, pa.Title as Title, pa.Purpose as Purpose, pa.Location as Location, " +
            w.quotedParam("LangCode", lang) + " as LangCode ";
        Statement statement;
        statement.text = "select " + ci.QueryHint(1, 1, hints) + select + from + base;
        // Without a language the statement is complete and returns the attachments in all
        // languages. Otherwise take "de" with the default "en": if the part has a German
        // attachment, the subselect gives "de" and the second half returns the German ones; if it
        // has none, null turns into "en". When the language is the default itself there is nothing
        // to fall back to, so it is compared directly.
        if (!lang.empty()) {
            // Attachments for every language, then those in the user's language when the part has any,
            // else those in the default language.
            const std::string test =
                lang == ci.DefaultLanguage()
                    ? w.quotedParam("LangCode", lang) + " "
                    : ci.NullFunction() +
                          "((select min(LangCode) from Cat_PartAttachment pa1 where pa1.PartID = pa.PartID and "
                          "pa1.LangCode = " +
                          w.quotedParam("LangCode", lang) + "), '" + ado::SqlText::doubledQuotes(ci.DefaultLanguage()) +
                          "') ";
            statement.text +=
                "and pa.LangCode = ' ' union all select " + select + from + base + "and pa.LangCode = " + test;
        }
        statement.text += ci.QueryHint(1, 0, "");
        statement.declarations = "@BorgID INT, @PartID INT, @LangCode nvarchar(3) ";
        statement.values = {Variant(borg), Variant(p_iPartID), Variant(lang)};
        statement.oracle = {{"BorgID", Variant(borg)}, {"PartID", Variant(p_iPartID)}, {"LangCode", Variant(lang)}};
        return statement;
    });
}

std::shared_ptr<ado::Recordset> PartSearch::ListFavoriteItems(
    const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID, const std::string& p_sSearchCurrency1,
    const std::string& p_sSearchCurrency2, const std::string& p_sDisplayCurrency, const std::string& p_sLangCode,
    std::int32_t p_oCursorType, std::int32_t p_oCursorLocation, std::int32_t, const Variant&) {
    return search("ListFavoriteItems", p_Session, p_oCursorType, p_oCursorLocation, [&](db::CatStatementWriter& w) {
        // The session's own user's list: a session signed out (or whose row names another user) reads none.
        utility::requireSignedIn(p_Session, location("ListFavoriteItems"));
        const CatalogInfo& ci = *catalogInfo_;
        const std::int32_t borg = p_Session->BorgID(), user = p_Session->UserID();
        const std::string cur1 = vb::Trim(p_sSearchCurrency1), cur2 = vb::Trim(p_sSearchCurrency2);
        const std::string display = vb::Trim(p_sDisplayCurrency);
        std::string lang = vb::Trim(p_sLangCode);
        if (lang.empty()) lang = "EN";
        std::string hints, from;
        from = ci.FromClause("FavoriteItem", "fi", from, hints, 1);
        from = ci.FromClause("Cat_PartInfo", "pi", from, hints, 1);
        // Favourites are kept per part base, so one favourite can return several parts, each
        // priced by makeSearchStatement like any other search result. A part base of 0 means the
        // whole list of the user.
        std::string condition = "and price.PartID = pi.PartID and pi.PartBaseID = fi.PartBaseID and fi.SysUserID = " +
                                w.numberParam("userID", user) + " ";
        // The part base travels under the name PartID.
        if (p_PartBaseID != 0) condition += "and fi.PartBaseID = " + w.numberParam("PartID", p_PartBaseID) + " ";
        Statement statement;
        statement.text =
            w.makeSearchStatement(borg, from, hints, condition, "", catSortNone, cur1, cur2, display, lang, "");
        statement.declarations =
            "@BorgID INT, @SearchCurrency1 nchar(10), @SearchCurrency2 nchar(10), "
            "@DisplayCurrency nchar(10), @LangCode nvarchar(3), @userID nvarchar(50), "
            "@PartID INT, @SearchVal1 nchar(3), @SearchVal2 nchar(3) ";
        statement.values = {Variant(borg), Variant(cur1),         Variant(cur2), Variant(display), Variant(lang),
                            Variant(user), Variant(p_PartBaseID), Variant("AA"), Variant("AB")};
        statement.oracle = {{"BorgID", Variant(borg)},          {"SearchCurrency1", Variant(cur1)},
                            {"SearchCurrency2", Variant(cur2)}, {"DisplayCurrency", Variant(display)},
                            {"LangCode", Variant(lang)},        {"userID", Variant(user)},
                            {"PartID", Variant(p_PartBaseID)},  {"SearchVal1", Variant("AA")},
                            {"SearchVal2", Variant("AB")}};
        return statement;
    });
}

// Returns the hits of the full-text query itself, without joining prices or parts, so the
// organization plays no role. p_sParsedKeywordSearch receives the composed query before it is run,
// and therefore holds it even when running it fails.
std::shared_ptr<ado::Recordset> PartSearch::ListFreeTextItems(
    const std::shared_ptr<IKxSession>& p_Session, const std::string& p_sKeywordSearch, bool p_fSearchLongDesc,
    const std::string& p_sLangCode, std::int32_t p_oCursorType, std::int32_t p_oCursorLocation, std::int32_t,
    std::int32_t p_eSearchType, std::string& p_sParsedKeywordSearch, const Variant&) {
    return search("ListFreeTextItems", p_Session, p_oCursorType, p_oCursorLocation, [&](db::CatStatementWriter&) {
        std::string keyword = vb::Trim(p_sKeywordSearch), lang = vb::Trim(p_sLangCode);
        if (lang.empty()) lang = "en";
        Statement statement;
        statement.text = catalogInfo_->BuildFullTextQuery(keyword, p_fSearchLongDesc, p_eSearchType, 1);
        p_sParsedKeywordSearch = statement.text;
        statement.declarations = "@LangCode nvarchar(3)";
        statement.values = {Variant(lang)};
        // SQLite and PostgreSQL take the translated keyword as a bound value, never inside the text.
        if (catalogInfo_->IsEmbeddedKind()) {
            statement.declarations += ", @SearchStmt nvarchar(3000)";
            statement.values.push_back(Variant(keyword));
        }
        bindSearchWord(statement);
        return statement;
    });
}

// Lists the direct children of a commodity that have something to offer: a child appears only if
// an available price exists somewhere in its subtree. CommHasPart tells in addition whether the
// child itself, not only its descendants, has one. With p_CheckCommFilter the children are first
// narrowed to those that the organization's commodity filter lets through.
std::shared_ptr<ado::Recordset> PartSearch::GetCommodityGetChildRS(const std::shared_ptr<IKxSession>& p_Session,
                                                                   std::int32_t p_ParentID, bool p_CheckCommFilter,
                                                                   std::int32_t p_oCursorType,
                                                                   std::int32_t p_oCursorLocation,
                                                                   bool p_AlwaysReturnUnknownComm,
                                                                   std::int32_t p_borgID, const Variant&) {
    return search(
        "GetCommodityGetChildRS", p_Session, p_oCursorType, p_oCursorLocation, [&](db::CatStatementWriter& w) {
            const CatalogInfo& ci = *catalogInfo_;
            // Another organization's tree only within the user's reach, as the part search takes it.
            const std::int32_t borg = organizationFor(p_Session, p_borgID);
            const std::string nf = ci.NullFunction();
            // An existence test of an available price of the organization under a position restriction.
            const auto priceExists = [&](const std::string& restriction, bool filter) {
                std::string from, hints, conditions = restriction, rank;
                return w.makePriceTable(w.numberParam("BorgID", borg), from, hints, conditions, rank, "", "", filter,
                                        true, restriction, 1);
            };
            const std::string subtreePrice =
                priceExists("and price.LNum >= cm.LNum and price.LNum <= cm.RNum ", p_CheckCommFilter);
            // Unlike the subtree test, this one asks for an equal LNum, so only parts filed at the
            // commodity itself count, and it applies the commodity filter whether or not the
            // caller asked for it.
            const std::string ownPrice = priceExists("and price.LNum = c1.LNum ", true);
            const std::string ownPart =
                "(select CommodityID from Commodity c1 where c1.CommodityID = cm.CommodityID and Exists " + ownPrice +
                ") ";
            // For commodity 25 with a price of its own the subselect gives 25, which is not -1, so
            // the flag is 1. Without one it gives null, which becomes -1 and then 0.
            const std::string hasPart =
                ci.CaseEnd(ci.CaseWhen(ci.CaseStart(nf + "(" + ownPart + ", -1)"), "-1", "0"), "1");
            const std::string defaultIcon = nf +
                                            "((select value from appini where appname = 'Ordavia' and section = "
                                            "'Defaults' and name = 'CommodityImage'), '') ";
            const std::string partTest = "and 1 " + ci.EqualsAny() + subtreePrice;
            std::string source = "Commodity ";
            if (p_CheckCommFilter) {
                // Finds, among the included filter ranges that end at or after the child's LNum,
                // the smallest RNum; the child stays if the range with that end begins no later
                // than the child's RNum. Take included ranges 5 to 8 and 20 to 30. A child from 10
                // to 15 gets the end 30, but 20 is beyond 15, so it is hidden. A child from 18 to
                // 25 also gets 30, and 20 is not beyond 25, so it is shown.
                const std::string minimum =
                    "select min(cf1.RNum) as minRNum from Cat_CommFilterImpl cf1 where cf1.BorgID = " +
                    w.numberParam("BorgID", borg) + " and cf1.RNum >= c.LNum and cf1.include > 0 ";
                std::string fromPart, extra, hints;
                const std::string condition =
                    ci.AnySubquery(minimum, "cMin1", "cfi.RNum =", "minRNum", fromPart, extra);
                const std::string filterFrom = ci.FromClause("Cat_CommFilterImpl", "cfi", fromPart, hints, 1);
                // "0 < any" over rows that all hold a positive include is an existence test, which is
                // how SQLite and PostgreSQL are asked it.
                const std::string anyIncluded = ci.IsEmbeddedKind() ? "exists (select " : "0 < any (select ";
                source = "(select * from Commodity c where c.ParentID = " + w.numberParam("ParentID", p_ParentID) +
                         " and " + anyIncluded + ci.QueryHint(1, 1, hints) + "include " + filterFrom +
                         "where cfi.borgid = " + w.numberParam("BorgID", borg) +
                         " and cfi.LNum <= c.RNum and cfi.include > 0 " + condition + ") ) ";
            }
            // The parent is tested here although the filtered source has tested it already,
            // because without the filter the source is the plain Commodity table.
            const std::string where = "where cm.ParentID = " + w.numberParam("ParentID", p_ParentID) + " " + partTest;
            const std::string select = "cm.commodityid, " + nf + "(cm.Alias, cm.Description) as Description, " + nf +
                                       "(cm.IconLocation, " + defaultIcon + ") As Location, " + hasPart +
                                       "as CommHasPart ";
            Statement statement;
            statement.text = "select " + select + "from " + source + "cm " + where;
            // Commodity 1 is read from the plain table and so escapes the filtered source, but it
            // must still be a child of this parent and have a price. A union without "all" keeps
            // it from appearing twice when the first half has it too.
            if (p_AlwaysReturnUnknownComm)
                statement.text += "union select " + select + "from Commodity cm " + where + "and cm.CommodityID = 1 ";
            statement.text +=
                "order by " + ci.SortKey("Description", false) + " " + ci.QueryHint(p_CheckCommFilter ? 0 : 1, 0, "");
            statement.declarations = "@BorgID INT, @ParentID INT ";
            statement.values = {Variant(borg), Variant(p_ParentID)};
            statement.oracle = {{"BorgID", Variant(borg)}, {"ParentID", Variant(p_ParentID)}};
            return statement;
        });
}

// Only composes the text of the test and opens no connection. As startDataAccess does not run, the
// mode that the writer reads is set by hand; it stays in executionMode_ until the next search sets
// its own.
std::string PartSearch::GenerateIsPartOrderable(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("GenerateIsPartOrderable", [&] {
        const CatalogInfo& ci = fetchCatalogInfo(p_Session);
        executionMode_ = 2;
        auto w = writer();
        const std::string priceTable = w.orderablePriceTable();
        const std::string head = ci.QueryHint(1, 1, "");
        const std::string flag = w.numberParam("IsPartOrderable", 1);
        return "select " + head + flag + " = 1 " + w.orderableTest(priceTable) + ci.QueryHint(1, 0, "");
    });
}

// Uses a data access object of its own and leaves executor_ and the catalogue information alone,
// so it does not disturb what the last search recorded. Its time-out is the configured one, not
// the fixed 30 of the searches.
bool PartSearch::IsPartOrderable(const std::shared_ptr<IKxSession>& p_Session, std::int32_t partid, const Variant&) {
    return run<Outcome::FailureOnly>("IsPartOrderable", [&] {
        auto& session = utility::required(p_Session);
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(session.ConnectionString());
        data->setCommandType(ado::adCmdStoredProc);
        data->setTimeOut(DSN::GetTimeOut(p_Session));
        data->setCursorType(ado::adOpenStatic);
        data->setCursorLocation(ado::adUseServer);
        data->setLockType(ado::adLockReadOnly);
        // The third value is the output: it goes in as 0 and is read back from the same place
        // after the call. If the procedure leaves it at 0 the part counts as not orderable.
        ParamArray values{{Variant(session.BorgID()), Variant(partid), Variant(std::int16_t{0})}};
        setSuccess(data->SqlExecSpOut("Cat_IsPartOrderable", values));
        if (!data->Success()) utility::raiseFailureOf(*data);
        return vb::CLng(values.items[2]) > 0;
    });
}

// The lists behind the methods are the defaults for trailing arguments a script leaves out, so
// they have to follow the ends of the signatures. For GetPartDetail they are the cursor location
// 0, which startDataAccess skips, the organization 0, which organizationFor reads as the user's
// own, and the missing custom data. The table is static, built on the first call and shared by all
// objects.
const DispatchTable& PartSearch::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<PartSearch>()
            .extends(frameMembers())
            .objectProp("KxSess", &PartSearch::KxSess, &PartSearch::setKxSess)
            .prop("DebugMode", &PartSearch::DebugMode, &PartSearch::setDebugMode)
            .prop("DebugQryPlan", &PartSearch::DebugQryPlan, &PartSearch::setDebugQryPlan)
            .get("LastQueryString", &PartSearch::LastQueryString)
            .get("RecordCount", &PartSearch::RecordCount)
            .method("GenerateIsPartOrderable", &PartSearch::GenerateIsPartOrderable, {Variant::missing()})
            .method("GetCommodityGetChildRS", &PartSearch::GetCommodityGetChildRS, {Variant(0), Variant::missing()})
            .method("GetPartDetail", &PartSearch::GetPartDetail, {Variant(0), Variant(0), Variant::missing()})
            .method("IsPartOrderable", &PartSearch::IsPartOrderable, {Variant::missing()})
            .method("ListFreeTextItems", &PartSearch::ListFreeTextItems, {Variant::missing()})
            .method("ListFavoriteItems", &PartSearch::ListFavoriteItems, {Variant(0), Variant(0), Variant::missing()})
            .method("ListPartAttachments", &PartSearch::ListPartAttachments, {Variant(0), Variant::missing()})
            .method("ListParts", &PartSearch::ListParts, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxCat03.PartSearch", PartSearch);

}  // namespace kx::cat
