/*
 * Turns the nested include and exclude specifications of the commodity filter into flat number
 * ranges in zCat_CommFilterImpl. makeCommImpls opens the connection, takes the lock, empties the
 * table and calls flattenAll, which runs makeImpl for each borg and supplier pair. makeImpl sweeps
 * the specifications with a stack and writes the pieces through makeImplRow. The steps share
 * executor_, borgID_ and supplierID_, so these must be set before a range is written. A step that
 * fails returns false or clears Success, and the whole rebuild is then rolled back.
 */
#include "Server/KxCat/CommodityImpl.h"

#include <utility>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Server/KxCat/DSN.h"
#include "Server/KxCat/PartSearch.h"

namespace kx::cat {
namespace {

// A flag column: 0 is off; any other value, Null included, is on.
bool flagOn(const Variant& value) { return value.isNull() || vb::CLng(value) != 0; }

}  // namespace

CommodityImpl::CommodityImpl() : ClassFrame({"CommodityImpl", std::string(kCatTitle)}) {}

bool CommodityImpl::startDataAccess(const std::shared_ptr<IKxSession>& session) {
    return run<Outcome::FailureOnly>("startDataAccess", [&] {
        // One executor serves the whole rebuild, because the lock, the delete and the inserts must
        // share one connection to be in one transaction.
        executor_ = create<IMDataAccess>("KxUtility03.MDataAccess");
        executor_->setCommandType(ado::adCmdText);
        executor_->setTimeOut(DSN::GetTimeOut(session));
        executor_->setCursorType(ado::adOpenForwardOnly);
        executor_->setLockType(ado::adLockReadOnly);
        utility::openConnection(*executor_, utility::required(session).ConnectionString());
        return true;
    });
}

std::shared_ptr<ado::Recordset> CommodityImpl::makeRecordSet(const std::string& text) {
    return run<Outcome::FailureOnly>("makeRecordSet", [&] {
        // The same executor also runs procedures with parameters, so leftovers are removed before
        // a plain text statement.
        executor_->ParametersDelete();
        auto rows = executor_->SqlExecStringRs(text);
        if (!executor_->Success()) utility::raiseFailureOf(*executor_);
        return rows;
    });
}

bool CommodityImpl::deleteImplRows(const Variant&) {
    return run("deleteImplRows", [&] {
        // Empties the table for every borg and supplier, so the caller must refill all pairs
        // before it commits.
        if (!utility::required(executor_).SqlExecString("delete from zCat_CommFilterImpl "))
            utility::raiseFailureOf(*executor_);
        return true;
    });
}

// The row gets the current borgID_ and supplierID_. With supplier 0 an exclusion (-1) writes
// nothing and simply leaves a gap; with supplier 5 the exclusion (-2) is written as a row.
bool CommodityImpl::makeImplRow(std::int32_t p_lower, std::int32_t p_upper, std::int32_t p_include, const Variant&) {
    return run("makeImplRow", [&] {
        // An empty range, or an exclusion where no row already means excluded, is not written.
        if (p_lower > p_upper || (p_include <= 0 && supplierID_ <= 0)) return true;
        const ParamArray values{{Variant(p_lower), Variant(p_upper), Variant(p_include), Variant(borgID_),
                                 Variant(supplierID_), Variant(0), Variant("")}};
        if (!utility::required(executor_).SqlExecSp("Cat_CFI_makeImplRow", values)) utility::raiseFailureOf(*executor_);
        return true;
    });
}

bool CommodityImpl::makeImpl() {
    return run<Outcome::FailureOnly>("makeImpl", [&] {
        // The order by lower is essential: the sweep below must meet an enclosing commodity before
        // those inside it.
        const auto rows = makeRecordSet(
            "Select cfs.CommodityID, cfs.recursive, cfs.include, c.LNum as lower, c.RNum as upper from "
            "Cat_CommFilterSpec cfs, Commodity c where cfs.BorgID = " +
            std::to_string(borgID_) + " and cfs.SupplierID = " + std::to_string(supplierID_) +
            " and cfs.commodityID = c.CommodityID order by lower ");
        // Separates a failed query from an empty one; an empty one writes no ranges and counts as
        // success.
        if (!Success()) return false;
        std::vector<Node> specifications;
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            Node node;
            node.commodityID = vb::CLng(rows->Collect(Variant(0)));
            node.recursive = flagOn(rows->Collect(Variant(1)));
            // The sign tells include from exclude and the size tells the level: 1 or -1 for
            // supplier 0, 2 or -2 for another supplier.
            node.include = (supplierID_ != 0 ? 2 : 1) * (flagOn(rows->Collect(Variant(2))) ? 1 : -1);
            node.lower = vb::CLng(rows->Collect(Variant(3)));
            node.upper = vb::CLng(rows->Collect(Variant(4)));
            specifications.push_back(node);
        }
        // Holds the ranges still open, innermost on top. The lower bound of an open range moves up
        // as its pieces are written, so it marks the first number not yet dealt with.
        std::vector<Node> stack;
        for (const Node& node : specifications) {
            // Close the ranges that end before this one; a range that ends where it starts holds it.
            while (!stack.empty() && node.lower > stack.back().upper) {
                if (!writeRange(stack.back())) return false;
                stack.pop_back();
            }
            if (stack.empty()) {
                stack.push_back(node);
                continue;
            }
            // The open range already gives these numbers the same value, so it need not be split.
            if (stack.back().include == node.include) continue;
            Node& top = stack.back();
            // Writes the part of the open range before this node. With 1..20 included and 5..8
            // excluded for supplier 0, this writes 1..4. If the exclusion is recursive, the open
            // range resumes at 9; if not, only 5 is left out and it resumes at 6. When both start
            // at the same number the piece is empty and makeImplRow skips it.
            if (!makeImplRow(top.lower, node.lower - 1, top.include)) return false;
            if (node.recursive) {
                // Must come before the push_back, which may move the stack's storage and leave top
                // dangling.
                top.lower = node.upper + 1;
                stack.push_back(node);
                continue;
            }
            top.lower = node.lower + 1;
            if (!makeImplRow(node.lower, node.lower, node.include)) return false;
            // Nothing is left of the open range, so it is dropped and the next node is compared
            // with the range around it.
            if (top.lower > top.upper) stack.pop_back();
        }
        for (; !stack.empty(); stack.pop_back())
            if (!writeRange(stack.back())) return false;
        return true;
    });
}

bool CommodityImpl::flattenAll() {
    const auto rows = makeRecordSet("select distinct cfs.BorgID, cfs.SupplierID from Cat_CommFilterSpec cfs");
    if (!Success()) return false;
    // The pairs are read out in full first, because makeImpl runs its own query and inserts on the
    // same executor.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (; rows && !rows->Eof(); rows->MoveNext())
        pairs.emplace_back(vb::CLng(rows->Collect(Variant(0))), vb::CLng(rows->Collect(Variant(1))));
    for (const auto& [borg, supplier] : pairs) {
        // Both the query in makeImpl and the rows written by makeImplRow take their keys from
        // these two fields.
        borgID_ = borg;
        supplierID_ = supplier;
        if (!makeImpl()) return false;
    }
    return true;
}

bool CommodityImpl::makeCommImpls(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    // flattenAll and makeImpl test Success after their queries, so a failure left from an earlier
    // rebuild must not carry over.
    setSuccess(true);
    const bool rebuilt = run<Outcome::FailureOnly>("makeCommImpls", [&] {
        if (!startDataAccess(p_Session)) return false;
        // One transaction under the filter's lock: searches keep reading the old rows until it commits,
        // and a second rebuild waits for this one. Its own bracket: a step that reports False (its error
        // recorded, nothing raised) must roll back too.
        executor_->BeginTrans();
        // Taken before the delete, so that two rebuilds cannot both empty and refill the table.
        if (!executor_->SqlExecSp("Cat_CFI_lockFilter", ParamArray{})) utility::raiseFailureOf(*executor_);
        if (!deleteImplRows() || !flattenAll()) return false;
        utility::commitOrRaise(*executor_);
        return true;
    });
    setSuccess(rebuilt);
    // Also reached when the connection never opened or no transaction began, so a failing rollback
    // is ignored and the first error stays the one reported.
    if (!rebuilt && executor_) utility::ignoringErrors([&] { executor_->RollbackTrans(); });
    // Released only after the rollback, which needs the connection. deleteImplRows and makeImplRow
    // depend on this executor and check for it with utility::required.
    executor_.reset();
    return rebuilt;
}

const DispatchTable& CommodityImpl::dispatchTable() const {
    // "include" and "includes" are two names for one property. makeImplRow has a default only for
    // its last argument, so both bounds and the include value must be given.
    static const DispatchTable table =
        Dispatch<CommodityImpl>()
            .extends(frameMembers())
            .method("makeCommImpls", &CommodityImpl::makeCommImpls, {Variant::missing()})
            .method("deleteImplRows", &CommodityImpl::deleteImplRows, {Variant::missing()})
            .method("makeImplRow", &CommodityImpl::makeImplRow, {Variant::missing()})
            .prop("commodityID", &CommodityImpl::commodityID, &CommodityImpl::setCommodityID)
            .prop("include", &CommodityImpl::includes, &CommodityImpl::setIncludes)
            .prop("includes", &CommodityImpl::includes, &CommodityImpl::setIncludes)
            .prop("lower", &CommodityImpl::lower, &CommodityImpl::setLower)
            .prop("upper", &CommodityImpl::upper, &CommodityImpl::setUpper)
            .objectProp("prev", &CommodityImpl::prev, &CommodityImpl::setPrev)
            .prop("recursive", &CommodityImpl::recursive, &CommodityImpl::setRecursive)
            .build();
    return table;
}

KX_REGISTER_CLASS("KxCat03.CommodityImpl", CommodityImpl);

}  // namespace kx::cat
