/*
 * Keeps a set of cost distributions in memory and reads, deletes or replaces the stored ones of an
 * order line. GetList appends the stored rows to the collection and Save writes the collection
 * back, while GetListRs and GetListCostCenters hand their rows straight to the caller.
 * SaveCostCenters leaves the collection alone and builds its rows from paired cost centres and
 * percentages. Both saves check the privilege and their input first and then go through
 * replaceLine, so a refusal comes before anything is deleted.
 */
#include "Server/KxPO/POCostDistribs.h"

#include <set>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxPO/POCostDistrib.h"
#include "Server/KxPO/POFields.h"
#include "Server/KxPO/POTitle.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::po {
namespace {

const std::string kNoPrivilege = "User does not have Purchase Order privilege.";
const std::string kNoEditPrivilege = "User does not have Purchase Order Edit privilege.";
// With the eight values costCenterValues puts in front, this makes the 39 that the insert
// procedure takes. The number is fixed here, whereas insertValues follows costDistribFields(), so
// a new field there needs a change here as well.
constexpr std::int32_t kTextProperties = 31;

// The pieces stay text and are converted only when a row is built.
SafeArray splitList(const std::string& text, const std::string& delimiter) {
    VariantList items;
    for (const std::string& piece : vb::Split(text, delimiter)) items.emplace_back(piece);
    return SafeArray::ofVariants(items);
}

// The cost centres and percentages of SaveCostCenters, element for element by index.
struct CostCenterLists {
    SafeArray centers;
    // Read at the indexes of centers, so it must cover the same range; percentages beyond the last
    // centre are not looked at.
    SafeArray pcts;
};

bool isListArray(const Variant& value) {
    if (!value.isArray()) return false;
    // Only the element type counts: an array of strings is refused with 10630, while strings held
    // in an array of variants pass.
    const VarType type = value.array().elementType();
    return type == vtI2 || type == vtI4 || type == vtVariant;
}

// The percentage list of an array of cost centres: the caller's array as it stands.
const SafeArray& arrayOf(const Variant& value) {
    // The centres came as an array but the percentages did not, so nothing can be paired by index;
    // this raises VB's type mismatch, not one of the class's own messages.
    if (!value.isArray()) raiseVbError(vbErrTypeMismatch);
    return value.array();
}

// The lists by the type of the cost centres alone; 0, or the message refusing the type.
std::int16_t listsOf(const Variant& centers, const Variant& pcts, const std::string& delimiter,
                     CostCenterLists& lists) {
    // A value passed by reference is followed first, so the switch sees the type of the value
    // itself.
    const Variant& value = centers.deref();
    switch (value.vt()) {
        case vtEmpty:
        case vtNull: return 10629;
        case vtI2:
        // A single number becomes a list of one: centre 12 with "100%" gives one pair.
        case vtI4: lists = {SafeArray::ofVariants({value}), SafeArray::ofVariants({pcts.deref()})}; return 0;
        // Both texts are cut by the same delimiter and paired by position: "12;15" with "60%;40%"
        // and ";" gives 12 at 60 and 15 at 40.
        case vtString: lists = {splitList(vb::CStr(value), delimiter), splitList(vb::CStr(pcts), delimiter)}; return 0;
        default:
            if (!isListArray(value)) return 10630;
            lists = {value.array(), arrayOf(pcts.deref())};
            return 0;
    }
}

// A pair is written when both read as a number above 0 from their start ("25%" is 25).
bool positive(const Variant& element) { return vb::Val(vb::CStr(element)) > 0; }

// Builds the same 39 positional values as insertValues, without a distribution object: eight
// leading ones, with the centre's id in both the third and fourth place, then 31 texts of a single
// space. CLng is stricter than the test in positive: "12abc" counts as 12 there but raises a type
// mismatch here, which ends the save.
ParamArray costCenterValues(std::int32_t poId, std::int32_t lineNum, const Variant& center, const Variant& pct) {
    const Variant id(vb::CLng(center));
    // The percent sign becomes a space before CSng reads the text, so "25%" is converted as "25 "
    // and gives 25.
    ParamArray values{{Variant(poId), Variant(lineNum), id, id, Variant(std::int32_t{0}), Variant(std::int32_t{0}),
                       Variant(std::int32_t{0}), Variant(vb::CSng(Variant(vb::Replace(vb::CStr(pct), "%", " "))))}};
    for (std::int32_t i = 0; i < kTextProperties; ++i) values.items.emplace_back(std::string(" "));
    return values;
}

}  // namespace

POCostDistribs::POCostDistribs()
    : ClassFrame({"POCostDistribs", std::string(kPOTitle)}), items_(std::make_shared<Collection>()) {}

std::string POCostDistribs::at(std::string_view member) { return "POCostDistribs:" + std::string(member); }

void POCostDistribs::require(const std::shared_ptr<IKxSession>& session, const std::string& code, std::int32_t poId,
                             std::int16_t message, const std::string& text, std::string_view member) {
    utility::requireDocument(session, utility::documents::kOrder, poId, {code}, {message, text, location(member)});
}

void POCostDistribs::Add(const std::shared_ptr<IPOCostDistrib>& p_POCostDistrib, const std::string& sKey,
                         const Variant&) {
    runAt(at("Add"), [&] {
        // An empty key is passed on as no key at all. Keys in a Collection must be unique, so
        // adding a second member under the same empty key would fail.
        const Variant key = sKey.empty() ? Variant::missing() : Variant(sKey);
        items_->Add(Variant(p_POCostDistrib), key);
        return true;
    });
}

// Not wrapped in runAt, so an error from the collection goes to the caller without being recorded
// under this class's location. Remove and NewEnum work the same way.
std::shared_ptr<IPOCostDistrib> POCostDistribs::Item(const Variant& vntIndexKey, const Variant&) const {
    return queryInterface<IPOCostDistrib>(items_->Item(vntIndexKey).rawObject());
}

// Takes the member out of memory only; its stored row stays until a save or a delete of the line.
void POCostDistribs::Remove(const Variant& vntIndexKey) { items_->Remove(vntIndexKey); }

Variant POCostDistribs::NewEnum() const { return Variant(SafeArray::ofVariants(items_->enumerate())); }

std::shared_ptr<ado::Recordset> POCostDistribs::rows(const std::shared_ptr<IKxSession>& session,
                                                     const std::string& procedure, const ParamArray& values,
                                                     std::int16_t noRows, const std::string& noRowsText,
                                                     std::string_view member) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    auto found = data->SqlExecSpRs(procedure, values);
    // The failure test comes before the row test, so a failed procedure raises its own error and
    // not the message for an empty result.
    if (!data->Success()) utility::raiseFailureOf(*data);
    // The raised number is the message number on top of VB's base for object errors: 10621 becomes
    // -2147221504 + 10621 = -2147210883. messageText is given the bare number.
    if (data->NoRows()) raiseError(vbObjectError + noRows, location(member), messageText(session, noRows, noRowsText));
    return found;
}

// Works on the stored rows alone. The collection keeps its members, so a later Save would insert
// them again.
bool POCostDistribs::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNum,
                            const Variant&) {
    return runAt(at("Delete"), [&] {
        // Removing a line's distributions is part of editing the order, as saving them is.
        require(p_Session, "poe", p_POID, 10619, "User does not have Purchase Order Delete privilege.", "Delete");
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        if (!data->SqlExecSp("POCostDistrib_Del_All", {{Variant(p_POID), Variant(p_LineNum)}}))
            utility::raiseFailureOf(*data);
        return true;
    });
}

bool POCostDistribs::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNum,
                             const Variant&) {
    return runAt(at("GetList"), [&] {
        require(p_Session, "pop", p_POID, 10620, kNoPrivilege, "GetList");
        const auto found = rows(p_Session, "POCostDistrib_Lst", {{Variant(p_POID), Variant(p_LineNum)}}, 10621,
                                "No Cost Distributions for this PO.", "GetList");
        for (auto& row = utility::required(found); !row.Eof(); row.MoveNext()) {
            // A new object for each row, because the collection holds references: filling one
            // object again and again would leave all its entries showing the last row.
            const auto distribution = create<IPOCostDistrib>("KxPO03.POCostDistrib");
            utility::copyRowInto(*distribution, row, costDistribFields());
            // Added without a key and behind whatever is already held, so the members are reached
            // by position. Calling GetList twice for a line with two rows leaves Count at 4.
            items_->Add(Variant(distribution), Variant::missing());
        }
        return true;
    });
}

std::shared_ptr<ado::Recordset> POCostDistribs::GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_POID, std::int32_t p_LineNum, const Variant&) {
    return runAt(at("GetListRs"), [&] {
        require(p_Session, "pop", p_POID, 10622, kNoPrivilege, "GetListRs");
        return rows(p_Session, "POCostDistrib_Lst", {{Variant(p_POID), Variant(p_LineNum)}}, 10623,
                    "No Cost Distributions for this Purchase Order.", "GetListRs");
    });
}

// Needs only the order id, as the rows are cost centres to choose from and not the distributions
// of a line.
std::shared_ptr<ado::Recordset> POCostDistribs::GetListCostCenters(const std::shared_ptr<IKxSession>& p_Session,
                                                                   std::int32_t p_POID, const Variant&) {
    return runAt(at("GetListCostCenters"), [&] {
        require(p_Session, "pop", p_POID, 10624, kNoPrivilege, "GetListCostCenters");
        return rows(p_Session, "Costcenter_Lst_POID", {{Variant(p_POID)}}, 10625,
                    "No Cost Centers for this Buying Organization.", "GetListCostCenters");
    });
}

template <class Inserts>
void POCostDistribs::replaceLine(IMDataAccess& data, const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                 std::int32_t lineNum, Inserts&& inserts) {
    // The connection is opened before the transaction starts, and the delete and the inserts must
    // all run on this same data object to belong to it.
    utility::openConnection(data, utility::required(session).ConnectionString());
    utility::inTransaction(data, [&] {
        // The whole line is deleted first, so a distribution missing from the new set disappears
        // without a delete of its own.
        if (!data.SqlExecSp("POCostDistrib_Del_All", {{Variant(poId), Variant(lineNum)}}))
            utility::raiseFailureOf(data);
        // Clears the two values of the delete before the inserts use the same object.
        if (!data.ParametersDelete()) utility::raiseFailureOf(data);
        // No result is looked at here, so an insert that fails has to raise; returning quietly
        // would let the transaction finish as a success.
        inserts();
    });
}

bool POCostDistribs::Save(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return runAt(at("Save"), [&] {
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        std::vector<std::shared_ptr<IPOCostDistrib>> members;
        // Collection positions start at 1, hence the loop from 1 up to and including the count.
        for (std::int32_t i = 1, count = Count(); i <= count; ++i) members.push_back(Item(Variant(i)));
        // Each member is inserted with its own order, so each order's owner must allow the edit.
        std::set<std::int32_t> orders;
        // The set drops repeats: members of orders 7, 7 and 9 lead to two checks. All of them are
        // made before the first write.
        for (const auto& member : members) orders.insert(vb::CLng(utility::required(member).Property("POID")));
        // Without members there is no order to check, so the privilege is tested on the session's
        // own scope. If that does not cover "poe", order 0 is sent through the same check, ahead
        // of the message about an empty collection.
        if (members.empty() && !utility::covers(p_Session, {"poe"}, utility::ownOf(p_Session))) orders.insert(0);
        for (const std::int32_t order : orders) require(p_Session, "poe", order, 10626, kNoEditPrivilege, "Save");
        // An empty collection is refused and does not clear the line; Delete is the call for that.
        if (members.empty())
            raiseError(vbObjectError + 10627, location("Save"),
                       messageText(p_Session, 10627, "No Cost Distributions to update."));
        auto& first = *members.front();
        // The first member alone decides which line is deleted, while each member is inserted
        // under its own order and line number. The members should therefore share one order and
        // line.
        replaceLine(*data, p_Session, vb::CLng(first.Property("POID")), vb::CLng(first.Property("LineNum")), [&] {
            for (const auto& member : members)
                if (!data->SqlExecSp("POCostDistrib_Ins", insertValues(*member))) utility::raiseFailureOf(*data);
        });
        return true;
    });
}

bool POCostDistribs::SaveCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                     std::int32_t p_LineNum, const Variant& p_CostCenters, const Variant& p_DistribPcts,
                                     const std::string& p_Delimiter, const Variant&) {
    return runAt(at("SaveCostCenters"), [&] {
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        require(p_Session, "poe", p_POID, 10628, kNoEditPrivilege, "SaveCostCenters");
        CostCenterLists lists;
        // listsOf answers 0 once the lists are filled; any other answer is the message number.
        // This happens before replaceLine, so input of the wrong type leaves the stored rows in
        // place.
        if (const std::int16_t refused = listsOf(p_CostCenters, p_DistribPcts, p_Delimiter, lists))
            raiseError(vbObjectError + refused, location("SaveCostCenters"),
                       messageText(p_Session, refused,
                                   refused == 10629 ? "No Cost Centers to update."
                                                    : "No Cost Centers can be updated as the data passed was of "
                                                      "the wrong datatype."));
        replaceLine(*data, p_Session, p_POID, p_LineNum, [&] {
            // The bounds are taken from the array itself, since a caller's array need not start at
            // 0.
            for (std::int32_t i = lists.centers.lbound(), last = lists.centers.ubound(); i <= last; ++i) {
                const Variant& center = lists.centers.at(i);
                const Variant& pct = lists.pcts.at(i);
                // Skipped pairs are no error: "12;0;15" with "60%;10%;30%" writes 12 at 60 and 15
                // at 30. The old rows are already deleted by now, so if every pair is skipped the
                // line ends up with no distributions.
                if (!positive(center) || !positive(pct)) continue;
                if (!data->SqlExecSp("POCostDistrib_Ins", costCenterValues(p_POID, p_LineNum, center, pct)))
                    utility::raiseFailureOf(*data);
            }
        });
        return true;
    });
}

// The default values listed here repeat those declared in the header, such as ";" for the
// delimiter, and serve calls made by name; change both together.
const DispatchTable& POCostDistribs::dispatchTable() const {
    using C = POCostDistribs;
    static const DispatchTable table =
        Dispatch<C>()
            .get("Count", &C::Count)
            .get("DLLName", &C::DLLName)
            .objectProp("Error", &C::Error, &C::setError)
            .get("Success", &C::Success)
            .method("Add", &C::Add, {Variant(std::string()), Variant::missing()})
            .get("Item", &C::Item, {Variant::missing()})
            .get("NewEnum", &C::NewEnum)
            .method("Remove", &C::Remove)
            .method("Delete", &C::Delete, {Variant::missing()})
            .method("GetList", &C::GetList, {Variant::missing()})
            .method("GetListCostCenters", &C::GetListCostCenters, {Variant::missing()})
            .method("GetListRs", &C::GetListRs, {Variant::missing()})
            .method("Save", &C::Save, {Variant::missing()})
            .method("SaveCostCenters", &C::SaveCostCenters, {Variant(std::string(";")), Variant::missing()})
            .defaultMember("Item")
            .build();
    return table;
}

KX_REGISTER_CLASS("KxPO03.POCostDistribs", POCostDistribs);

}  // namespace kx::po
