/*
 * Keeps a user's favourite parts: two stored procedures add and remove them, and a late-bound call
 * to the catalogue's part search reads them back. AddNew and GetData take the part base from the
 * record's own PartBaseID field, so the caller sets it first, while Delete receives it as an
 * argument. GetData copies one found row into the record's fields, and GetList hands back the
 * whole recordset. One field table drives the record's properties, the columns read by GetData and
 * the shape of the empty list.
 */
#include "Server/KxReq/FavoriteItems.h"

#include <algorithm>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/Util.h"

namespace kx::req {
namespace {

using utility::FieldType;

// Each entry pairs a property with the catalogue column it is read from, and the names may differ:
// PartDesc comes from ShortDesc, UnitPrice from ActualUnitPrice. PartBaseID and SysUserID name no
// column, so emptyList skips them and GetData does not read them from the row. An entry without a
// type is handled as text.
const std::vector<utility::FieldSpec>& favoriteFields() {
    static const std::vector<utility::FieldSpec> fields = {
        {"BuyerPartNum", "BuyerPartNum"},
        {"PartBaseID", FieldType::Long},
        {"CommodityAlias", "CommodityName"},
        {"CommodityID", "CommodityID", FieldType::Long},
        {"CurrencyCode", "ActualCurrencyCode"},
        {"MfrName", "MfrName"},
        {"MfrPartNum", "MfrPartNum"},
        {"PartDesc", "ShortDesc"},
        {"PartID", "PartID", FieldType::Long},
        {"SupplierID", "SupplierID", FieldType::Long},
        {"SupplierName", "SupplierName"},
        {"SupplierPartNum", "SupplierPartNum"},
        {"SupplierPartNumExt", "SupplierPartNumExt"},
        {"SysUserID", FieldType::Long},
        {"UnitOfMeasure", "UnitOfMeasure"},
        {"UnitPrice", "ActualUnitPrice", FieldType::Currency},
    };
    return fields;
}

// The properties GetData fills, in its order, from the catalogue row.
constexpr const char* kFilled[] = {
    "SupplierID", "SupplierName", "SupplierPartNum", "SupplierPartNumExt", "BuyerPartNum", "PartID",  "PartDesc",
    "UnitPrice",  "CurrencyCode", "UnitOfMeasure",   "CommodityAlias",     "CommodityID",  "MfrName", "MfrPartNum"};

}  // namespace

// The same field table is given to the base class here and to the dispatch table below, so
// early-bound and late-bound access agree on the properties.
FavoriteItems::FavoriteItems() : RecordFrame({"FavoriteItem", std::string(kReqTitle)}, favoriteFields()) {}

// Shared by AddNew and Delete, whose procedures both take the user's id and then the part base. A
// call that reports failure is turned into an error carrying the data component's own details, so
// returning normally means the procedure succeeded.
void FavoriteItems::exec(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                         std::int32_t partBaseId) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    auto& s = utility::required(session);
    data->setConnString(s.ConnectionString());
    if (!data->SqlExecSp(procedure, {{Variant(s.UserID()), Variant(partBaseId)}})) utility::raiseFailureOf(*data);
}

// The part base comes from the record's field, so a value CLng cannot convert raises before the
// database is touched.
bool FavoriteItems::AddNew(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("AddNew", [&] {
        utility::requireSignedIn(p_Session, location("AddNew"));
        exec(p_Session, "FavoriteItem_Ins", vb::CLng(field("PartBaseID")));
        return true;
    });
}

// Works from the argument alone and leaves the record's fields as they are, even if they describe
// the deleted favourite.
bool FavoriteItems::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID, const Variant&) {
    return run("Delete", [&] {
        utility::requireSignedIn(p_Session, location("Delete"));
        exec(p_Session, "FavoriteItem_Del", p_PartBaseID);
        return true;
    });
}

// The arguments are positional for a late-bound call, so their order is the contract with the
// catalogue and the compiler cannot check it. The organization's currency is passed twice. Returns
// null when the search succeeds without handing back an object; GetData and GetList each decide
// what that means.
std::shared_ptr<ado::Recordset> FavoriteItems::search(const std::shared_ptr<IKxSession>& session,
                                                      std::int32_t partBaseId, std::int32_t sortOrder,
                                                      bool copySuccess) {
    auto& s = utility::required(session);
    const ObjectPtr partSearch = factory().KxCreateObject("KxCat03.PartSearch");
    const std::string currency = s.BorgCurrencyCode();
    VariantList args{Variant(session),           Variant(partBaseId),       Variant(currency),
                     Variant(std::string()),     Variant(currency),         Variant(s.LanguageCode()),
                     Variant(ado::adOpenStatic), Variant(ado::adUseClient), Variant(sortOrder)};
    const Variant rows = partSearch->invoke("ListFavoriteItems", InvokeKind::Method, args);
    const bool found = queryInterface<IKxOutcome>(partSearch)->Success();
    // Copied before the failure check, so that a failed search has already marked this object when
    // the error is raised. GetList asks for this and GetData does not.
    if (copySuccess) setSuccess(found);
    if (!found) utility::raiseFailureOf(*queryInterface<IKxFrame>(partSearch));
    return rows.isObject() ? objectAs<ado::Recordset>(rows) : nullptr;
}

bool FavoriteItems::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("GetData", [&] {
        // PartBaseID is read before anything can clear the fields, because the Clear below would
        // wipe the key being searched for.
        const auto rows = search(p_Session, vb::CLng(field("PartBaseID")), 0, false);
        // With no recordset the old field values are cleared before raising, so the record does
        // not go on describing a part that was not found.
        if (!rows) {
            Clear();
            raiseError(vbObjectError + 11201, location("GetData"),
                       messageText(p_Session, 11201, "Unable to retrieve Favorite Item."));
        }
        // The current row as it stands: an empty answer fails reading it.
        store("SysUserID", Variant(utility::required(p_Session).UserID()));
        // Every name in kFilled must also be in favoriteFields, as the search result is
        // dereferenced without a check for the end. Text is trimmed on both sides here, and a Null
        // number or price becomes its type's empty value.
        for (const char* name : kFilled) {
            const auto& spec = *std::find_if(favoriteFields().begin(), favoriteFields().end(),
                                             [&](const auto& f) { return f.name == name; });
            const Variant value = rows->Collect(Variant(spec.column));
            switch (spec.type) {
                case FieldType::Long: store(name, Variant(utility::Util::NullToLong(value))); break;
                case FieldType::Currency: store(name, Variant(utility::Util::NullToCurrency(value))); break;
                default: store(name, Variant(vb::Trim(vb::NullToString(value))));
            }
        }
        return true;
    });
}

// The catalogue answers a search that found nothing with no recordset: a user without favourites gets
// an empty list with the columns of the catalogue's rows, not a failure.
std::shared_ptr<ado::Recordset> FavoriteItems::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("GetList", [&] {
        auto rows = search(p_Session, 0, 5, true);
        return rows ? rows : emptyList();
    });
}

// Builds a recordset in memory with no connection behind it. ADO requires the fields to be
// appended before Open, and the client cursor is what lets such a recordset exist. Columns carry
// the catalogue's names, not the property names, so a caller can read ShortDesc from this list
// just as from a filled one.
std::shared_ptr<ado::Recordset> FavoriteItems::emptyList() {
    auto rows = std::make_shared<ado::Recordset>();
    rows->setCursorLocation(ado::adUseClient);
    for (const auto& spec : favoriteFields()) {
        if (spec.column.empty()) continue;
        switch (spec.type) {
            case FieldType::Long: rows->Fields()->Append(spec.column, ado::adInteger, 0, ado::adFldIsNullable); break;
            case FieldType::Currency:
                rows->Fields()->Append(spec.column, ado::adCurrency, 0, ado::adFldIsNullable);
                break;
            default: rows->Fields()->Append(spec.column, ado::adVarWChar, 255, ado::adFldIsNullable);
        }
    }
    rows->Open();
    return rows;
}

// GetData calls this in the middle of its own run, and the Untouched outcome sets this call apart
// from the ordinary ones.
bool FavoriteItems::Clear(const Variant&) {
    return run<Outcome::Untouched>("Clear", [&] {
        clearFields();
        return true;
    });
}

// Late-bound callers reach the methods by name through this table. Each method's last parameter is
// given a missing Variant as its default, matching the C++ declarations, so the custom data may be
// left out either way.
const DispatchTable& FavoriteItems::dispatchTable() const {
    static const DispatchTable table = Dispatch<FavoriteItems>()
                                           .extends(recordMembers(favoriteFields()))
                                           .method("AddNew", &FavoriteItems::AddNew, {Variant::missing()})
                                           .method("Clear", &FavoriteItems::Clear, {Variant::missing()})
                                           .method("Delete", &FavoriteItems::Delete, {Variant::missing()})
                                           .method("GetData", &FavoriteItems::GetData, {Variant::missing()})
                                           .method("GetList", &FavoriteItems::GetList, {Variant::missing()})
                                           .build();
    return table;
}

// Registers the class under the name by which the class registry can create it.
KX_REGISTER_CLASS("KxReq03.FavoriteItems", FavoriteItems);

}  // namespace kx::req
