/*
 * Loads, splits and replaces the cost distributions of a requisition line, next to an ordered
 * in-memory collection of records. Reads go through someRows: GetList turns the rows into members,
 * while GetListRs and GetListCostCenters hand the recordset back. Writes of a line go through
 * replaceLine, which Save feeds from the members and SaveCostCenters from two parallel lists
 * without touching the collection. Memory and database stay separate in between: Add and Remove
 * change only the members until Save is called, and Delete changes only the stored rows.
 */
#include "Server/KxReq/ReqCostDistribs.h"

#include <functional>
#include <set>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxReq/ColumnCopy.h"
#include "Server/KxReq/ReqCostDistrib.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/PrivilegeQuestion.h"

namespace kx::req {
namespace {

const std::string kNoRequisition = "User does not have Requisition privilege.";
const std::string kNoEditOrCreate = "User does not have Requisition Edit or Requisition Create privilege.";
const std::string kNoDistributions = "No Cost Distributions for this Requisition.";

// How a row's column is read into each of the 39 properties.
Conversion conversionOf(utility::FieldType type) {
    switch (type) {
        case utility::FieldType::Long: return Conversion::Long;
        case utility::FieldType::Double: return Conversion::Double;
        case utility::FieldType::Currency: return Conversion::Currency;
        case utility::FieldType::Single: return Conversion::Single;
        // Fields that are not one of the four numeric types are read as text.
        default: return Conversion::Text;
    }
}

const std::vector<ColumnCopy>& distribColumns() {
    static const std::vector<ColumnCopy> columns = [] {
        std::vector<ColumnCopy> list;
        // The loop variable must stay a reference: the name pointers then point into the static
        // list of distribFields(), which outlives this one, and not into a copy that dies with
        // each pass.
        for (const auto& f : distribFields()) list.push_back({f.name.c_str(), f.name.c_str(), conversionOf(f.type)});
        return list;
    }();
    return columns;
}

// The two parallel lists of a split, entry by entry at the same index.
struct SplitLists {
    // The bounds are inclusive. The initial pair 0 and -1 describes an empty range, for which a
    // loop from lower to upper makes no pass.
    std::int32_t lower = 0, upper = -1;
    std::function<Variant(std::int32_t)> centre, percent;
};

// Accepts arrays of 16-bit or 32-bit integers or of variants. An array of another element type,
// such as strings, is not a list here, and SaveCostCenters refuses it as the wrong datatype.
bool isListArray(const Variant& value) {
    if (!value.isArray()) return false;
    const VarType element = value.array().elementType();
    return element == vtI2 || element == vtI4 || element == vtVariant;
}

// A text entry at an index; raises 9 past the end, as an array index does.
Variant entryAt(const std::vector<std::string>& entries, std::int32_t i) {
    // The loop in SaveCostCenters takes its bounds from the cost centres, so it is the percentages
    // that can run short. With three centres and two percentages, index 2 fails here, and the
    // error undoes the whole replacement.
    if (i < 0 || i >= static_cast<std::int32_t>(entries.size())) raiseVbError(vbErrSubscriptOutOfRange);
    return Variant(entries[static_cast<std::size_t>(i)]);
}

// Reads an entry by its leading number, as the run-time's Val reads text.
double leadingNumber(const Variant& entry) { return vb::Val(vb::CStr(entry)); }

}  // namespace

ReqCostDistribs::ReqCostDistribs()
    : ClassFrame({"ReqCostDistribs", std::string(kReqTitle), ConstructionFailure::Raise}),
      members_(std::make_shared<Collection>()) {}

void ReqCostDistribs::Add(const std::shared_ptr<IReqCostDistrib>& p_ReqCostDistrib, const std::string& sKey,
                          const Variant&) {
    runAt("ReqCostDistribs:Add", [&] {
        // An empty key means that none was given. Passed on as it is, it would give each keyless
        // member the same key.
        members_->Add(Variant(p_ReqCostDistrib), sKey.empty() ? Variant::missing() : Variant(sKey));
        return true;
    });
}

// Runs outside the error recording, so an unknown position or key reaches the caller as the
// collection's own error and does not change Success.
std::shared_ptr<IReqCostDistrib> ReqCostDistribs::Item(const Variant& vntIndexKey, const Variant&) const {
    return queryInterface<IReqCostDistrib>(members_->Item(vntIndexKey).rawObject());
}

// Hands out an array of the members, not an enumerator object.
Variant ReqCostDistribs::NewEnum() const { return Variant(SafeArray::ofVariants(members_->enumerate())); }

void ReqCostDistribs::requirePrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                       utility::PrivilegeCodes codes, std::int16_t message, const std::string& text,
                                       std::string_view member) {
    utility::requireDocument(session, utility::documents::kRequisition, reqId, codes,
                             {message, text, location(member)});
}

std::shared_ptr<ado::Recordset> ReqCostDistribs::someRows(const std::shared_ptr<IKxSession>& session,
                                                          const std::string& procedure, const ParamArray& values,
                                                          std::int16_t message, const std::string& text,
                                                          std::string_view member) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    auto rows = data->SqlExecSpRs(procedure, values);
    // A failed call is reported before the row check; in the other order, a database error without
    // rows could be passed off as an empty list.
    if (!data->Success()) utility::raiseFailureOf(*data);
    // Finding nothing counts as an error for the three readers that use this method, each with its
    // own number and text.
    if (data->NoRows()) raiseError(vbObjectError + message, location(member), messageText(session, message, text));
    return rows;
}

// Deletes the stored distributions of the line given by the arguments. Members held in the
// collection stay, and a later Save would store them again.
bool ReqCostDistribs::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNum,
                             const Variant&) {
    return operation("Delete", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        requirePrivilege(p_Session, p_ReqID, {"red"}, 11224, "User does not have Requisition Delete privilege.",
                         "Delete");
        data->setConnString(utility::required(p_Session).ConnectionString());
        if (!data->SqlExecSp("ReqCostDistrib_Del_All", {{Variant(p_ReqID), Variant(p_LineNum)}}))
            utility::raiseFailureOf(*data);
        return true;
    });
}

// Adds to what the collection already holds, so calling it twice on the same object leaves each
// row in it twice. Members loaded this way have no key and are reached by position.
bool ReqCostDistribs::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                              std::int32_t p_LineNum, const Variant&) {
    return operation("GetList", [&] {
        requirePrivilege(p_Session, p_ReqID, {"req"}, 11225, kNoRequisition, "GetList");
        const auto rows = someRows(p_Session, "ReqCostDistrib_Lst", {{Variant(p_ReqID), Variant(p_LineNum)}}, 11226,
                                   kNoDistributions, "GetList");
        // There is at least one row at this point, because someRows raises when there is none.
        for (; !rows->Eof(); rows->MoveNext()) {
            const auto record = create<IReqCostDistrib>("KxReq03.ReqCostDistrib");
            copyColumns(*record, *rows, distribColumns());
            members_->Add(Variant(record));
        }
        return true;
    });
}

// Reads the same rows as GetList but returns them directly; the collection neither changes nor is
// consulted.
std::shared_ptr<ado::Recordset> ReqCostDistribs::GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_ReqID, std::int32_t p_LineNum,
                                                           const Variant&) {
    return operation("GetListRs", [&] {
        requirePrivilege(p_Session, p_ReqID, {"req"}, 11227, kNoRequisition, "GetListRs");
        return someRows(p_Session, "ReqCostDistrib_Lst", {{Variant(p_ReqID), Variant(p_LineNum)}}, 11228,
                        kNoDistributions, "GetListRs");
    });
}

// Takes no line number: the cost centres are listed for the requisition as a whole.
std::shared_ptr<ado::Recordset> ReqCostDistribs::GetListCostCenters(const std::shared_ptr<IKxSession>& p_Session,
                                                                    std::int32_t p_ReqID, const Variant&) {
    return operation("GetListCostCenters", [&] {
        requirePrivilege(p_Session, p_ReqID, {"req"}, 11229, kNoRequisition, "GetListCostCenters");
        return someRows(p_Session, "Costcenter_Lst_ReqID", {{Variant(p_ReqID)}}, 11230,
                        "No Cost Centers for this Buying Organization.", "GetListCostCenters");
    });
}

template <class Inserts>
void ReqCostDistribs::replaceLine(const std::shared_ptr<IKxSession>& session, const Variant& reqId,
                                  const Variant& lineNum, Inserts&& inserts) {
    // One executor carries the connection and the transaction, so the delete and the inserts must
    // both run on it. An insert through a separately created executor would not be part of the
    // transaction.
    const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
    utility::openConnection(*data, utility::required(session).ConnectionString());
    utility::inTransaction(*data, [&] {
        // The delete has to come first. The new rows belong to the same line, so a later delete
        // would remove them too, and rows numbered from 1 again could meet old ones with the same
        // numbers. Failures must leave this block as raised errors: it returns nothing, so a quiet
        // return would count as success.
        if (!data->SqlExecSp("ReqCostDistrib_Del_All", {{reqId, lineNum}})) utility::raiseFailureOf(*data);
        if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
        inserts(*data);
    });
}

bool ReqCostDistribs::Save(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return operation("Save", [&] {
        // Each member is stored under its own requisition: the privilege must cover every one.
        std::set<std::int32_t> requisitions;
        // The set asks once for each requisition, however many members share it. Members with
        // ReqID 7, 7 and 9 lead to two questions, for 7 and for 9, and one refusal stops the save
        // before anything is deleted.
        for (std::int32_t i = 1; i <= Count(); ++i) requisitions.insert(vb::CLng(Item(Variant(i))->Property("ReqID")));
        // An empty collection still asks for the privilege, with requisition 0, so a user without
        // it gets the refusal and not the message about missing distributions.
        if (requisitions.empty()) requisitions.insert(0);
        for (const std::int32_t reqId : requisitions)
            requirePrivilege(p_Session, reqId, {"ree", "rec"}, 11231, kNoEditOrCreate, "Save");
        // Besides giving the message, this check guarantees that the member at position 1 read
        // below exists.
        if (Count() == 0)
            raiseError(vbObjectError + 11232, location("Save"),
                       messageText(p_Session, 11232, "No Cost Distributions to update."));
        // The first member decides which line is cleared, while each insert below uses the keys of
        // its own member. The collection is therefore expected to hold the distributions of a
        // single line.
        const auto first = Item(Variant(1));
        const Variant reqId(vb::CLng(first->Property("ReqID")));
        const Variant lineNum(vb::CLng(first->Property("LineNum")));
        replaceLine(p_Session, reqId, lineNum, [&](IMDataAccess& data) {
            for (std::int32_t i = 1; i <= Count(); ++i) {
                const auto member = Item(Variant(i));
                ParamArray values;
                // Values are read by name and passed in field order. DistribNum is taken from the
                // member as it is; unlike SaveCostCenters, this method does not number the rows
                // itself, so the caller must keep the numbers distinct.
                for (const auto& f : distribFields()) values.items.push_back(member->Property(f.name));
                if (!data.SqlExecSp("ReqCostDistrib_Ins", values)) utility::raiseFailureOf(data);
            }
        });
        return true;
    });
}

// Brings the accepted forms of input, which are a single number, delimited text or an array, to
// one pair of index functions, so that one loop can write the rows. The form is checked before
// replaceLine is called, so input of the wrong type leaves the stored line untouched.
bool ReqCostDistribs::SaveCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                      std::int32_t p_LineNum, const Variant& p_CostCenters,
                                      const Variant& p_DistribPcts, const std::string& p_Delimiter, const Variant&) {
    return operation("SaveCostCenters", [&] {
        requirePrivilege(p_Session, p_ReqID, {"ree", "rec"}, 11233, kNoEditOrCreate, "SaveCostCenters");
        SplitLists lists;
        // Declared outside the branches because the text branch's functions refer to these
        // vectors, and they are called later, inside replaceLine.
        std::vector<std::string> centres, percents;
        const std::uint16_t type = p_CostCenters.valueType();
        if (type == vtEmpty || type == vtNull) {
            raiseError(vbObjectError + 11234, location("SaveCostCenters"),
                       messageText(p_Session, 11234, "No Cost Centers to update."));
        } else if (type == vtI2 || type == vtI4) {
            // A single cost centre is a list of length one: the range 0 to 0 gives one pass, and
            // both functions ignore the index.
            lists = {0, 0, [&](std::int32_t) { return p_CostCenters; }, [&](std::int32_t) { return p_DistribPcts; }};
        } else if (type == vtString) {
            // With a comma as delimiter, "12,15" and "60%,40%" become two entries each, paired by
            // position: 12 with 60% and 15 with 40%.
            centres = vb::Split(vb::CStr(p_CostCenters), p_Delimiter);
            percents = vb::Split(vb::CStr(p_DistribPcts), p_Delimiter);
            lists = {0, static_cast<std::int32_t>(centres.size()) - 1,
                     [&](std::int32_t i) { return entryAt(centres, i); },
                     [&](std::int32_t i) { return entryAt(percents, i); }};
        } else if (isListArray(p_CostCenters)) {
            const SafeArray& ids = p_CostCenters.array();
            // The array's own bounds are kept, so it may start at 0, 1 or elsewhere. The
            // percentages are read at the same indexes and must cover the same range; a surplus
            // beyond it is ignored.
            lists = {ids.lbound(), ids.ubound(), [&](std::int32_t i) { return ids.at(i); },
                     [&](std::int32_t i) { return p_DistribPcts.array().at(i); }};
        } else {
            raiseError(vbObjectError + 11235, location("SaveCostCenters"),
                       messageText(p_Session, 11235,
                                   "No Cost Centers can be updated as the data passed was of the wrong datatype."));
        }
        replaceLine(p_Session, Variant(p_ReqID), Variant(p_LineNum), [&](IMDataAccess& data) {
            // Each row gets the next number of the line: a cost centre named twice is two rows, not a
            // clash of keys that would refuse the whole split.
            std::int32_t distribNum = 0;
            // The old rows are already deleted when this loop starts. If the list is empty or each
            // pair is skipped, the line ends up without distributions and the call still succeeds.
            for (std::int32_t i = lists.lower; i <= lists.upper; ++i) {
                const Variant centre = lists.centre(i);
                const Variant percent = lists.percent(i);
                // Skips a pair whose centre or percentage is zero, negative or does not start with
                // a number. Skipping happens before the number is raised, so no gap appears:
                // centres 12, 15, 12 with 50, 0, 50 give row 1 for 12 and row 2 for 12.
                if (leadingNumber(centre) <= 0 || leadingNumber(percent) <= 0) continue;
                const std::int32_t costCenterId = vb::CLng(centre);
                // The percent sign is removed because the conversion to Single, unlike the test
                // above, needs the whole text to be a number: "12.5%" becomes 12.5.
                const float pct = vb::CSng(Variant(vb::Replace(vb::CStr(percent), "%", "")));
                // These are the first eight fields of distribFields(), in its order: the keys, the
                // cost centre, zero for type, quantity and amount, and the percentage. The loop
                // below fills the remaining 31 text fields with a single space each, so the insert
                // gets its full set of 39 parameters.
                ParamArray values{{Variant(p_ReqID), Variant(p_LineNum), Variant(++distribNum), Variant(costCenterId),
                                   Variant(0), Variant(0), Variant(0), Variant(pct)}};
                while (values.items.size() < distribFields().size()) values.items.push_back(Variant(" "));
                if (!data.SqlExecSp("ReqCostDistrib_Ins", values)) utility::raiseFailureOf(data);
            }
        });
        return true;
    });
}

const DispatchTable& ReqCostDistribs::dispatchTable() const {
    // Item is the default member, so late-bound callers can index the collection directly. The
    // missing values listed stand for the optional custom-data argument; Remove has none.
    static const DispatchTable table =
        Dispatch<ReqCostDistribs>()
            .get("DLLName", &ReqCostDistribs::DLLName)
            .objectProp("Error", &ReqCostDistribs::Error, &ReqCostDistribs::setError)
            .get("Success", &ReqCostDistribs::Success)
            .method("Add", &ReqCostDistribs::Add, {Variant::missing()})
            .get("Count", &ReqCostDistribs::Count)
            .method("Delete", &ReqCostDistribs::Delete, {Variant::missing()})
            .method("GetList", &ReqCostDistribs::GetList, {Variant::missing()})
            .method("GetListCostCenters", &ReqCostDistribs::GetListCostCenters, {Variant::missing()})
            .method("GetListRs", &ReqCostDistribs::GetListRs, {Variant::missing()})
            .get("Item", &ReqCostDistribs::Item, {Variant::missing()})
            .get("NewEnum", &ReqCostDistribs::NewEnum)
            .method("Remove", &ReqCostDistribs::Remove)
            .method("Save", &ReqCostDistribs::Save, {Variant::missing()})
            .method("SaveCostCenters", &ReqCostDistribs::SaveCostCenters, {Variant::missing()})
            .defaultMember("Item")
            .build();
    return table;
}

// The name under which this class is created at run time; it has to match what callers ask for.
KX_REGISTER_CLASS("KxReq03.ReqCostDistribs", ReqCostDistribs);

}  // namespace kx::req
