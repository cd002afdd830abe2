/*
 * Gives the web pages their reference lists, option markup, address records, sign-in, news and
 * user preferences by calling business objects made for the call. Plain lists go through
 * businessList, lists returned by parameter through listIntoParameter and finished option text
 * through optionList; a constant entry supplies the location and ProgID. These helpers differ in
 * what they count as a failure, so moving a list from one to another changes what its page sees.
 * The list members that take a user or organization id check it against the session first. Two
 * members run through silently() and record nothing.
 */
#include "Server/KxUI/UICom.h"

#include <optional>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/HtmlText.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/KxUI/UIUtil.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxCat03.h"
#include "Server/References/KxCom03.h"
#include "Server/References/KxCom03Reference.h"

namespace kx::ui {
namespace {

// The run-time's "Permission denied": the page named a user or an organization outside the user's reach.
constexpr std::int32_t kPermissionDenied = 70;

// The reference lists: where each records its failures and what it makes. Two keep the location
// their pages have always read ("GetDatabySysUserID").
namespace lists {
constexpr UICom::Member kBillTo{"GetBillToList", "KxCom03.BillTo"};
constexpr UICom::Member kShipTo{"GetShipToList", "KxCom03.ShipTo"};
constexpr UICom::Member kCommodity{"GetCommodityList", "KxCat03.Commodity"};
constexpr UICom::Member kCurrency{"GetCurrencyList", "KxCom03.CurrencyCodes"};
constexpr UICom::Member kMfr{"GetMfrList", "KxCom03.Mfr"};
constexpr UICom::Member kReceiptItemStatus{"GetReceiptItemStatusList", "KxCom03.ReceiptItemStatus"};
constexpr UICom::Member kUOM{"GetUOMList", "KxCom03.UOM"};
constexpr UICom::Member kSupplier{"GetSupplierList", "KxCom03.Borg"};
constexpr UICom::Member kShipMethod{"GetShipMethodList", "KxCom03.ShipMethod"};
constexpr UICom::Member kPaymentMethod{"GetPaymentMethodList", "KxCom03.PaymentMethod"};
constexpr UICom::Member kUserPayments{"GetDatabySysUserID", "KxCom03.UserPaymentMethod"};
constexpr UICom::Member kUserCardExpiry{"GetDatabySysUserIDPayMethID", "KxCom03.UserPaymentMethod"};
constexpr UICom::Member kUserBorgs{"GetUserBorgList", "KxCom03.SysUser"};
constexpr UICom::Member kLocale{"GetLocaleList", "KxCom03.Locale"};
constexpr UICom::Member kTimeZone{"GetTimeZoneList", "KxCom03.TimeZone"};
constexpr UICom::Member kCostCenter{"GetBorgCostCenters", "KxCom03.CostCenter"};
constexpr UICom::Member kCardValues{"SetCreditCardValues", "KxCom03.UserPaymentMethod"};
}  // namespace lists

// The commodity tree's top level as the pick list shows it: static, client-side, through the
// organization's commodity filter, without the unknown commodity, for the session's organization.
constexpr std::int32_t kTopLevel = 0;
// ADO's adOpenStatic. The next constant is adUseClient, from another ADO enumeration that uses the
// same value 3.
constexpr std::int32_t kStatic = 3;
constexpr std::int32_t kClientSide = 3;

// True only while there is a current row. An empty recordset has Bof and Eof both True, and one
// that has been moved past its last row has Eof True and counts as empty here too.
bool holdsRows(ado::Recordset& rows) { return !rows.Bof() && !rows.Eof(); }

// Raising, instead of returning an empty list, ends the surrounding body at once, so the call
// behind the check is not made. Under run() the page finds error 70; under silently() it gets only
// the failure value.
[[noreturn]] void refuseReach() { raiseError(kPermissionDenied, "", "Permission denied"); }

}  // namespace

// The option lists: one row each, the family told once in optionList.
struct UICom::OptionList {
    const char* location;
    const char* progId;
    const char* value;  // the field written as the option's value
    bool quoted;        // the value in double quotes
    const char* code;   // when set, the text is this field, "-" and the description
    const char* description;
    const char* alsoSelectedBy;  // a second field whose text selects the row
    bool numericSelection;       // the value and the page's entry compared as numbers
};

namespace {
namespace options {
constexpr UICom::OptionList kCommodity{
    "GetCommodityList2", "KxCat03.Commodity", "CommodityID", true, nullptr, "Description", nullptr, false};
constexpr UICom::OptionList kCurrency{"GetCurrencyList2", "KxCom03.CurrencyCodes", "CurrencyCode", true,
                                      "CurrencyCode",     "CurrencyName",          nullptr,        false};
// Reads the same columns as kCurrency, but writes the value without quotes, so the markup of the
// two lists differs even for equal rows.
constexpr UICom::OptionList kBorgCurrency{"GetCurrencyListByBorg", "KxCom03.CurrencyCodes", "CurrencyCode", false,
                                          "CurrencyCode",          "CurrencyName",          nullptr,        false};
// The option's value is the maker's name, yet the page's entry may be the name or the id: for a
// row with Name Alpha and MfrID 7, both "Alpha" and "7" mark it.
constexpr UICom::OptionList kMfr{"GetMfrList2", "KxCom03.Mfr", "Name", true, nullptr, "Name", "MfrID", false};
// The page passes this selection as an integer, so the ids are compared as numbers.
constexpr UICom::OptionList kSupplier{
    "GetSupplierList2", "KxCom03.Borg", "SupplierID", false, nullptr, "Name", nullptr, true};
// UOMID serves as the value and as the code in the text: with UOMID EA and VelmoraDesc Each, the
// value is EA and the visible text is EA-Each.
constexpr UICom::OptionList kUOM{"GetUOMList2", "KxCom03.UOM", "UOMID", true, "UOMID", "VelmoraDesc", nullptr, false};
}  // namespace options

// A list's columns, found by name once for its recordset; the second selecting column only when a
// row first needs it.
class OptionColumns {
public:
    // The page's entry: a number for a list that selects by number, else its text.
    OptionColumns(const UICom::OptionList& list, ado::Recordset& rows, const Variant& selected)
        : list_(list),
          rows_(rows),
          value_(rows.fieldIndexByName(list.value)),
          code_(list.code ? rows.fieldIndexByName(list.code) : 0),
          description_(rows.fieldIndexByName(list.description)),
          entry_(list.numericSelection ? std::string() : vb::CStr(selected)),
          number_(list.numericSelection ? vb::CDbl(selected) : 0.0) {}

    // The current row's option, written at the end of text.
    void write(std::string& text) {
        // One buffer, held_, serves every conversion of a row, so the view that textOf returns
        // must be used up before the next textOf call. Taking two views first and appending them
        // later could show the second field's text twice.
        const Variant& value = rows_.heldValue(value_);
        text += selects(value) ? "<OPTION Selected VALUE=" : "<OPTION VALUE=";
        if (list_.quoted) text += '"';
        html::appendEscaped(text, textOf(value, held_));
        if (list_.quoted) text += '"';
        text += '>';
        if (list_.code) {
            html::appendEscaped(text, textOf(rows_.heldValue(code_), held_));
            text += '-';
        }
        html::appendEscaped(text, textOf(rows_.heldValue(description_), held_));
        text += "</OPTION>";
    }

private:
    // A field's text as an option shows it: a number in its decimal form, Null as nothing; a text
    // is read where it stands, anything else converted into `converted`.
    static std::string_view textOf(const Variant& value, std::string& converted) {
        // The view points either into the value itself or into `converted`, and is good only as
        // long as that string is not changed.
        if (value.isString()) return value.rawString();
        converted = vb::NullToString(value);
        return converted;
    }

    // Tries the value column first and the second column only when the first does not match. Null
    // matches nothing in either column, so an empty entry marks a row whose field is an empty text
    // but not one whose field is Null.
    bool selects(const Variant& value) {
        // A list that selects by number ends here and does not look at a second column. An entry
        // of 12 marks the row whose id is 12, whether the field holds it as an integer or as a
        // double.
        if (list_.numericSelection) return !value.isNull() && vb::CDbl(value) == number_;
        if (!value.isNull() && textOf(value, held_) == entry_) return true;
        if (!list_.alsoSelectedBy) return false;
        if (!alsoSelectedBy_) alsoSelectedBy_ = rows_.fieldIndexByName(list_.alsoSelectedBy);
        const Variant& other = rows_.heldValue(*alsoSelectedBy_);
        return !other.isNull() && textOf(other, held_) == entry_;
    }

    // Both references are borrowed, so the list entry and the recordset must outlive this object.
    // In optionList the entry is a constant, and the recordset's pointer is declared before the
    // columns and so is destroyed after them.
    const UICom::OptionList& list_;
    ado::Recordset& rows_;
    const std::size_t value_;
    // 0 when the list has no code field, which is also the index of a real column; write()
    // therefore tests list_.code before using it.
    const std::size_t code_;
    const std::size_t description_;
    // Only one of entry_ and number_ carries the page's selection, as numericSelection says. The
    // other holds a filler that is not compared.
    const std::string entry_;
    const double number_;
    std::optional<std::size_t> alsoSelectedBy_;
    std::string held_;
};

}  // namespace

// The text is built whole before it reaches p_RetVal, so a failure part way leaves the page's value.
// The result is the business object's Success; a list without rows is the empty text.
template <class I, class Call>
bool UICom::optionList(const OptionList& list, Variant& retVal, const Variant& selected, Call&& call) {
    return run(
        list.location,
        [&] {
            const auto object = create<I>(list.progId);
            const auto rows = call(*object);
            // The error number is tested before the rows, so rows that come together with an error
            // are dropped. With number 0, a missing recordset is a failure only if Success is
            // False, and is then raised as error 5. A missing recordset with Success True skips
            // the loop and gives the empty text.
            if (utility::required(object->Error()).Number() != 0) raiseBusinessFailure(*object);
            if (!rows && !object->Success()) raiseBusinessFailure(*object);
            std::string text;
            // Filled at the first row, so a list without rows looks up no columns and does not
            // convert the page's selection. A column missing from the recordset is a failure only
            // when there is a row to write.
            std::optional<OptionColumns> columns;
            // Starts at the recordset's current position, without moving to the first row, and
            // leaves it at the end.
            for (; rows && !rows->Eof(); rows->MoveNext()) {
                if (!columns) columns.emplace(list, *rows, selected);
                columns->write(text);
            }
            retVal = Variant(std::move(text));
            // This can be False although text was written: rows with error number 0 and Success
            // False still reach the page as options.
            return object->Success();
        },
        false);
}

bool UICom::GetCommodityList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal,
                              const std::string& p_Selected, Variant& p_CustomData) {
    // The second true asks for the unknown commodity too, where GetCommodityList passes false, so
    // the options and the plain recordset can differ by that entry.
    return optionList<ICommodity>(options::kCommodity, p_RetVal, Variant(p_Selected), [&](ICommodity& tree) {
        return tree.GetChild(p_Session, kTopLevel, kStatic, kClientSide, true, true, 0, p_CustomData);
    });
}

bool UICom::GetCurrencyList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal,
                             const std::string& p_Selected, Variant& p_CustomData) {
    return optionList<ICurrencyCodes>(options::kCurrency, p_RetVal, Variant(p_Selected),
                                      [&](ICurrencyCodes& codes) { return codes.GetList(p_Session, p_CustomData); });
}

bool UICom::GetCurrencyListByBorg(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal,
                                  const std::string& p_Selected, Variant& p_CustomData) {
    // The organization is not an argument: the business call gets only the session and the custom
    // data.
    return optionList<ICurrencyCodes>(
        options::kBorgCurrency, p_RetVal, Variant(p_Selected),
        [&](ICurrencyCodes& codes) { return codes.GetListByBorg(p_Session, p_CustomData); });
}

bool UICom::GetMfrList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal, const std::string& p_Selected,
                        Variant& p_CustomData) {
    return optionList<IMfr>(options::kMfr, p_RetVal, Variant(p_Selected),
                            [&](IMfr& makers) { return makers.GetList(p_Session, p_CustomData); });
}

bool UICom::GetSupplierList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal, std::int32_t p_Selected,
                             Variant& p_CustomData) {
    // The id goes in as a number to suit kSupplier. A late-bound caller that leaves it out sends
    // 0, which marks only a supplier whose id is 0.
    return optionList<IBorg>(options::kSupplier, p_RetVal, Variant(p_Selected),
                             [&](IBorg& borg) { return borg.GetBorgSupplier(p_Session, p_CustomData); });
}

bool UICom::GetUOMList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal, const std::string& p_Selected,
                        Variant& p_CustomData) {
    // Asks for GetActiveList, where GetUOMList asks for GetList, so the two members are not
    // interchangeable sources of units.
    return optionList<IUOM>(options::kUOM, p_RetVal, Variant(p_Selected),
                            [&](IUOM& units) { return units.GetActiveList(p_Session, p_CustomData); });
}

// The two display records: the point's columns named after it, a ship-to point's "Taxable" last.
struct UICom::PointRecord {
    const char* location;
    const char* progId;
    const char* id;  // the point's id property, also the record's first column
    const char *display, *contactName, *telephone, *email, *fax, *contactLocation;  // the other columns
    // When set, an eighth column follows the seven common ones. Because it comes last, the
    // positions of the others are the same in both records.
    bool taxable;
};

namespace {
// Apart from the id, only the output columns carry the point's prefix. pointRecord reads the same
// property names, such as ContactName and Fax, from both kinds of point.
constexpr UICom::PointRecord kBillToRecord{
    "GetBillToData",   "KxCom03.BillTo", "BillToID",  "DisplayBillToAddress",  "BillToContactName",
    "BillToTelephone", "BillToEmail",    "BillToFax", "BillToContactLocation", false};
constexpr UICom::PointRecord kShipToRecord{
    "GetShipToData",   "KxCom03.ShipTo", "ShipToID",  "DisplayShipToAddress",  "ShipToContactName",
    "ShipToTelephone", "ShipToEmail",    "ShipToFax", "ShipToContactLocation", true};

// A text (the usual value) is taken from the property's value, not copied.
std::string textProperty(IRecord& point, const char* name) {
    // The move empties only this local Variant. A by-reference Variant refers to a string held
    // elsewhere, so it goes through CStr, which gives a text of its own.
    Variant value = point.Property(name);
    if (value.isString() && !value.isByRef()) return std::move(value.stringMut());
    return vb::CStr(value);
}
}  // namespace

// Loads one point by its id and turns its properties into a one-row record with the column names
// of the entry. The id property has to be set before GetData, which receives only the session and
// the custom data and so has no other way to learn which point is meant. The other properties are
// read only after the load has succeeded.
template <class I>
std::shared_ptr<ado::Recordset> UICom::pointRecord(const PointRecord& record,
                                                   const std::shared_ptr<IKxSession>& session, std::int32_t id,
                                                   const Variant& customData) {
    return run(record.location, [&] {
        const auto point = create<I>(record.progId);
        point->LetProperty(record.id, Variant(id));
        // No row leaves no error (number 0): raised as error 5.
        if (!point->GetData(session, customData)) raiseBusinessFailure(*point);
        const auto text = [&](const char* name) { return Variant(textProperty(*point, name)); };
        // The arguments go by position: locale, five address lines, city, state or province,
        // postal code, country. All but the first are texts, so two that were swapped would still
        // compile and show up only as a wrong address.
        const std::string address = UIUtil::FormatAddress(
            vb::CLng(point->Property("LocaleID")), textProperty(*point, "Address1"), textProperty(*point, "Address2"),
            textProperty(*point, "Address3"), textProperty(*point, "Address4"), textProperty(*point, "Address5"),
            textProperty(*point, "City"), textProperty(*point, "StateOrProvince"), textProperty(*point, "PostalCode"),
            textProperty(*point, "CountryCode"));
        // The order of this list is the order of the record's columns. The id is read back from
        // the loaded point and converted to match its double column; size 0 goes with the types
        // that have a fixed size, while the text columns state a width.
        std::vector<FixedColumn> columns{
            {record.id, ado::adDouble, 0, Variant(vb::CDbl(point->Property(record.id)))},
            {record.display, ado::adVarWChar, 300, Variant(address)},
            {record.contactName, ado::adVarWChar, 35, text("ContactName")},
            {record.telephone, ado::adVarWChar, 35, text("Telephone")},
            {record.email, ado::adVarWChar, 80, text("Email")},
            {record.fax, ado::adVarWChar, 35, text("Fax")},
            {record.contactLocation, ado::adVarWChar, 35, text("ContactLocation")},
        };
        // AllTaxable is read as a number, and any value but 0 counts as taxable: -1 and 1 both
        // give True.
        if (record.taxable)
            columns.push_back({"Taxable", ado::adBoolean, 0, Variant(vb::CLng(point->Property("AllTaxable")) != 0)});
        return oneRow(columns, RowState::Added);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetBillToData(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t p_BillToID, Variant& p_CustomData) {
    return pointRecord<IBillTo>(kBillToRecord, p_Session, p_BillToID, p_CustomData);
}

std::shared_ptr<ado::Recordset> UICom::GetShipToData(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t p_ShipToID, Variant& p_CustomData) {
    return pointRecord<IShipTo>(kShipToRecord, p_Session, p_ShipToID, p_CustomData);
}

namespace {

// The outside classes of sign-in, news and preferences, made by the class registry and called by name.
constexpr const char* kValidator = "KxSecurity03.LoginValidator";
constexpr const char* kAdminBorg = "KxAdminBusObj03.AdminBorg";
constexpr const char* kAdminBorgUser = "KxAdminBusObj03.AdminBorgUser";
constexpr const char* kAdminEbo = "KxAdminBusObj03.AdminEbo";
constexpr const char* kAdminHost = "KxAdminBusObj03.AdminHost";
constexpr const char* kAdminSysUser = "KxAdminBusObj03.AdminSysUser";
constexpr const char* kPreferenceStore = "KxAdminBusObj03.BorgUser";

// Reads a property by name, without arguments. The callers convert the Variant themselves with
// CLng, CDbl or CStr, so a value that cannot be converted fails inside their own error handling.
Variant read(const ObjectPtr& object, const char* member) {
    VariantList none;
    return object->invoke(member, InvokeKind::PropertyGet, none);
}

}  // namespace

// The counterpart of run() that keeps quiet: any exception ends here, Error is not filled, and the
// caller gets the failure value. Whatever the body had already written to the page's parameters
// stays there, so the order of assignments in a body matters.
template <class Body, class R>
R UICom::silently(Body&& body, R failure) {
    const win::RegistryReadScope oneLook;
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// Loads the whole list and looks for the id in it. Testing Success first keeps a list that could
// not be loaded from being reported as an unknown id; the list's own error is raised instead.
template <class I>
void UICom::requireListed(const std::shared_ptr<IKxSession>& session, const char* progId, const char* key,
                          std::int32_t id, const char* what) {
    const auto list = create<I>(progId);
    const auto rows = list->GetList(session);
    if (!list->Success()) raiseBusinessFailure(*list);
    requireInRows(rows, key, id, what);
}

// Walks from the current row and returns at the first match, while a missing or empty recordset
// falls through to the error. For id 99 and the word "time zone" the message ends in "time zone 99
// is unknown".
void UICom::requireInRows(const std::shared_ptr<ado::Recordset>& rows, const char* key, std::int32_t id,
                          const char* what) {
    for (; rows && !rows->Eof(); rows->MoveNext())
        if (vb::CLng(rows->Collect(Variant(key))) == id) return;
    raiseError(vbErrInvalidCall, "",
               vbErrorText(vbErrInvalidCall) + ": " + what + " " + std::to_string(id) + " is unknown");
}

// A default the requisition copies into every new document: a point of another organization, or none
// that exists, would be a bill-to or ship-to address the user cannot choose. 0 is "no default", as
// GetBorgUser shows a default never set.
void UICom::requireOwnPoints(const std::shared_ptr<IKxSession>& session, std::int32_t billToId, std::int32_t shipToId) {
    const auto borg = create<IBorg>("KxCom03.Borg");
    // The organization comes from the session and not from the page, so the points are looked up
    // in the user's current organization only. The same object then serves both lookups.
    borg->setBorgID(utility::required(session).BorgID());
    if (billToId != 0) {
        const auto points = borg->GetBorgBillTo(session);
        if (!borg->Success()) raiseBusinessFailure(*borg);
        requireInRows(points, "BillToID", billToId, "bill-to");
    }
    // Each point is checked on its own: bill-to 0 with ship-to 15 skips the first lookup but still
    // has to find 15.
    if (shipToId != 0) {
        const auto points = borg->GetBorgShipTo(session);
        if (!borg->Success()) raiseBusinessFailure(*borg);
        requireInRows(points, "ShipToID", shipToId, "ship-to");
    }
}

// The validator's first argument is the tenant: the session's EBOID.
bool UICom::Login(const std::shared_ptr<IKxSession>& p_objSession, const std::string& p_sLoginID,
                  const std::string& p_sLoginPwd, Variant& p_lSysUserID, Variant&) {
    return run(
        "Login",
        [&] {
            const std::int32_t tenant = utility::required(p_objSession).EBOID();
            const auto validator = createObject(kValidator);
            // A refused sign-in is an ordinary False: nothing is recorded and p_lSysUserID is not
            // written. The id is read only after the validator has accepted, and the last argument
            // of run() sets it to 0 when something raised.
            if (!vb::CBool(callMember(validator, "ValidateLogin",
                                      {Variant(tenant), Variant(p_sLoginID), Variant(p_sLoginPwd)})))
                return false;
            p_lSysUserID = Variant(vb::CLng(read(validator, "SysUserID")));
            return true;
        },
        false, [&] { p_lSysUserID = Variant(std::int32_t{0}); });
}

bool UICom::GetBorgNews(std::int32_t p_lBorgID, std::int32_t p_lEBOID, Variant& p_sBorgNews, Variant&) {
    return run(
        "GetBorgNews",
        [&] {
            const auto borg = createObject(kAdminBorg);
            // The tenant has to be set before the load, because LoadBorg itself is given only the
            // organization's id.
            callMember(borg, "SetEBOID", {Variant(p_lEBOID)});
            callMember(borg, "LoadBorg", {Variant(p_lBorgID)});
            // Written as the last step, so when the object cannot be made or loaded, the page
            // keeps the value it passed in.
            p_sBorgNews = Variant(vb::CStr(read(borg, "BorgNews")));
            return true;
        },
        false);
}

bool UICom::GetEboNews(std::int32_t p_lEBOID, Variant& p_sEboNews, Variant&) {
    return run(
        "GetEboNews",
        [&] {
            const auto ebo = createObject(kAdminEbo);
            // The tenant is itself the record loaded here, so its id goes straight to LoadEbo,
            // without the SetEBOID step of GetBorgNews.
            callMember(ebo, "LoadEbo", {Variant(p_lEBOID)});
            p_sEboNews = Variant(vb::CStr(read(ebo, "EboNews")));
            return true;
        },
        false);
}

bool UICom::GetHostNews(Variant& p_sHostNews, Variant&) {
    return run(
        "GetHostNews",
        [&] {
            const auto host = createObject(kAdminHost);
            // The object supplies its own key: HostID is read from the new object and handed back
            // to LoadHost. HostNews is read only after that load.
            callMember(host, "LoadHost", {Variant(vb::CLng(read(host, "HostID")))});
            p_sHostNews = Variant(vb::CStr(read(host, "HostNews")));
            return true;
        },
        false);
}

std::string UICom::GetEBODefaultLocale(std::int32_t EBOID, Variant&) {
    // Language "en" and country "US" give "en_US". After a failure the result is an empty string,
    // the value run() returns when the member names no other.
    return run("GetEBODefaultLocale", [&] {
        const auto ebo = createObject(kAdminEbo);
        callMember(ebo, "LoadEbo", {Variant(EBOID)});
        const std::string language = vb::CStr(read(ebo, "DefaultLanguage"));
        return language + "_" + vb::CStr(read(ebo, "DefaultCountry"));
    });
}

bool UICom::GetUserTimeZone(std::int32_t p_lEBOID, std::int32_t p_lSysUserID, Variant& p_lTimeZoneID, Variant&) {
    // A failure gives False and leaves no trace in Error. p_lTimeZoneID is assigned only after the
    // user has been loaded, so the page then still has the value it passed.
    return silently(
        [&] {
            const auto user = createObject(kAdminSysUser);
            callMember(user, "SetEBOID", {Variant(p_lEBOID)});
            callMember(user, "LoadSysUser", {Variant(p_lSysUserID)});
            p_lTimeZoneID = Variant(vb::CLng(read(user, "TimeZoneID")));
            return true;
        },
        false);
}

// rsBorgUser holds the record from the start: after a failure the page finds it as far as it was built.
bool UICom::GetBorgUser(const std::shared_ptr<IKxSession>& p_Session, Variant& rsBorgUser, Variant&) {
    return run(
        "GetBorgUser",
        [&] {
            auto record = std::make_shared<ado::Recordset>();
            // The Variant and `record` share one recordset, so the columns and values added below
            // show through rsBorgUser without a second assignment.
            rsBorgUser = Variant(record);
            const IKxSession& session = utility::required(p_Session);
            const auto user = createObject(kAdminBorgUser);
            callMember(user, "SetEBOID", {Variant(session.EBOID())});
            callMember(user, "LoadBorgUser", {Variant(session.BorgID()), Variant(session.UserID())});
            // The columns have to be appended before Open, because ADO accepts new fields only
            // while the recordset is closed.
            const auto fields = record->Fields();
            for (const char* id : {"BillToID", "ShipToID", "CostCenterID"})
                fields->Append(id, ado::adInteger, 0, ado::adFldUnspecified);
            // Wide enough for any formatted amount.
            for (const char* limit : {"SpendingLimit", "ApprovalLimit"})
                fields->Append(limit, ado::adVarWChar, 64, ado::adFldUnspecified);
            record->Open(Variant::missing(), Variant::missing(), ado::adOpenUnspecified, ado::adLockUnspecified,
                         ado::adCmdUnspecified);
            record->AddNew();
            // The same names are used as properties of the user object and as columns of the
            // record, so a change here has to be made in the Append loop as well.
            for (const char* id : {"BillToID", "ShipToID", "CostCenterID"})
                record->setCollect(Variant(id), Variant(vb::CLng(read(user, id))));
            // Made only after the ids are in the row. If the localisation component fails, the
            // page finds the ids filled, the amounts unset and the row not yet saved by Update.
            const auto formatter = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
            // The limits are stored as display text in the session's locale and the organization's
            // currency, which is why their columns are text and not numbers.
            for (const char* limit : {"SpendingLimit", "ApprovalLimit"})
                record->setCollect(Variant(limit),
                                   Variant(formatter->FormatCurrency(session.LocaleID(), session.BorgCurrencyCode(),
                                                                     vb::CDbl(read(user, limit)))));
            record->Update();
            return true;
        },
        false);
}

bool UICom::SetUserPreferences(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_lBillToID,
                               std::int32_t& p_lShipToID, std::int32_t& p_lCostCenterID, std::int32_t& p_lTimeZoneID,
                               std::int32_t& p_lLocaleID, Variant&) {
    // The order matters: first the sign-in, then the zone, locale and address checks, and only
    // then the two stores. Each check raises when it is not met, which ends the body with False,
    // so a rejected value leaves both the defaults and the profile as they were.
    return run(
        "SetUserPreferences",
        [&] {
            // It stores for the session's own user, asking no privilege: a session signed out (here, in
            // another object, its row deleted) or naming another user's row stores nothing.
            utility::requireSignedIn(p_Session, location("SetUserPreferences"));
            // A zone or locale the localisation component does not know would fail every later date of
            // the user: refused before anything is stored.
            requireListed<ITimeZone>(p_Session, "KxCom03.TimeZone", "TimeZoneID", p_lTimeZoneID, "time zone");
            requireListed<ILocale>(p_Session, "KxCom03.Locale", "LocaleID", p_lLocaleID, "locale");
            requireOwnPoints(p_Session, p_lBillToID, p_lShipToID);
            const IKxSession& session = utility::required(p_Session);
            // All three keys come from the session and none from the page's arguments, so the page
            // cannot choose whose record is written.
            const Variant tenant(session.EBOID()), borg(session.BorgID()), user(session.UserID());
            const auto store = createObject(kPreferenceStore);
            // The keys are set and the row is fetched before the new values go in, so loading
            // cannot overwrite them. Update then stores the row.
            callMember(store, "setEboID", {tenant});
            callMember(store, "setBorgID", {borg});
            callMember(store, "setSysUserID", {user});
            callMember(store, "setSysUserIDBU", {user});
            vb::CInt(callMember(store, "fetch", {borg, user}));
            callMember(store, "setBillToID", {Variant(p_lBillToID)});
            callMember(store, "setShipToID", {Variant(p_lShipToID)});
            callMember(store, "setCostCenterID", {Variant(p_lCostCenterID)});
            callMember(store, "Update");
            // Time zone and locale go to a different object from the defaults above and are stored
            // second, with a Save of their own. Here too the record is loaded before it is
            // changed, and the session's user is entered as the one who changed it.
            const auto profile = createObject(kAdminSysUser);
            callMember(profile, "SetEBOID", {tenant});
            callMember(profile, "LoadSysUser", {user});
            callMember(profile, "SetSysUserID", {user});
            callMember(profile, "SetChangedBy", {user});
            callMember(profile, "SetTimeZoneID", {Variant(p_lTimeZoneID)});
            callMember(profile, "SetLocaleID", {Variant(p_lLocaleID)});
            callMember(profile, "Save");
            return true;
        },
        false);
}

bool UICom::GetHomeDate(const std::shared_ptr<IKxSession>& p_objSession, Variant& p_sHomeDate, Variant& p_CustomData) {
    return run(
        "GetHomeDate",
        [&] {
            DisplayBuilder display(factory(), p_objSession, p_CustomData);
            // The current time is taken as universal time and handed to the same builder for
            // formatting, with the format code that builder reads. The page's variable is assigned
            // only when the text is complete.
            const Variant now(display.UniversalTime());
            p_sHomeDate = Variant(display.FormatDisplayDate(now, display.ReadDateFormatCode()));
            return true;
        },
        false);
}

// Kinds A and S: the business object's error number alone says it failed; a recordset given with an
// error is dropped.
template <class I, class Call>
std::shared_ptr<ado::Recordset> UICom::businessList(const Member& member, Call&& call) {
    // The caller's lambda runs inside run(), so a refusal raised by a reach check within it is
    // recorded under the list's own location. A null recordset with error number 0 is no failure
    // here and is returned as it is, whatever Success says.
    return run(member.location, [&] {
        const auto object = create<I>(member.progId);
        auto rows = call(*object);
        if (utility::required(object->Error()).Number() != 0) raiseBusinessFailure(*object);
        return rows;
    });
}

// The list into the page's parameter, True when it has rows. No recordset with the business object's
// Success True is its empty list (False, nothing recorded); with Success False its failure.
template <class I, class Call>
bool UICom::listIntoParameter(const Member& member, Variant& parameter, Call&& call) {
    return run(
        member.location,
        [&] {
            const auto object = create<I>(member.progId);
            const auto rows = call(*object);
            // Stored before the outcome is known. If the failure below is raised, the last
            // argument of run() puts Nothing in its place, so the page does not go on with a list
            // from an earlier call.
            parameter = Variant(rows);
            // When a recordset has come back, it alone decides the result and Success is not
            // asked.
            if (rows) return holdsRows(*rows);
            if (!object->Success()) raiseBusinessFailure(*object);
            return false;
        },
        false, [&] { parameter = Variant::nothing(); });
}

// Lets through the session's own user id and 0, and refuses any other with error 70. For session
// user 42, the ids 0 and 42 go on to the business call and 43 does not. The test for 0 comes
// first, so the session is not looked at in that case.
void UICom::requireOwnUser(const std::shared_ptr<IKxSession>& session, std::int32_t sysUserId) {
    if (sysUserId == 0 || sysUserId == utility::required(session).UserID()) return;
    refuseReach();
}

// An organization is accepted by one of two routes: the user's own organization list, or the ids
// in the session's requisition filter. Id 0 passes at once, without an object being made. A match
// returns quietly, and only when both routes have run out is the call refused.
void UICom::requireReachableBorg(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                                 const Variant& customData) {
    if (borgId == 0) return;
    const auto user = create<ISysUser>("KxCom03.SysUser");
    const auto borgs = user->GetUserBorgList(session, customData);
    // A list that could not be loaded is raised with its own error. Without this test it would
    // look like a list that lacks the id, and a technical failure could reach the page as a
    // refusal.
    if (!user->Success()) raiseBusinessFailure(*user);
    for (; borgs && !borgs->Eof(); borgs->MoveNext())
        if (vb::CLng(borgs->Collect(Variant("BorgID"))) == borgId) return;
    // A buyer over child organizations reads their lists as he reads their requisitions.
    const auto filter = utility::listFilter(session, "req");
    // The ids are trimmed and compared as whole texts: in "3, 17" the id 17 is found and 7 is not,
    // though a search for the character would find it. Without a filter there is nothing more to
    // search and the refusal follows.
    if (filter)
        for (const std::string& id : vb::Split(filter->borgIds, ","))
            if (std::string(ascii::trimBlanks(id)) == std::to_string(borgId)) return;
    refuseReach();
}

std::shared_ptr<ado::Recordset> UICom::GetBillToList(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t p_BorgID, Variant& p_CustomData) {
    return businessList<IBillTo>(lists::kBillTo, [&](IBillTo& points) {
        // Comes before GetList, so the points of an organization outside the user's reach are not
        // even asked for.
        requireReachableBorg(p_Session, p_BorgID, p_CustomData);
        return points.GetList(p_Session, p_BorgID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetShipToList(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t p_BorgID, Variant& p_CustomData) {
    return businessList<IShipTo>(lists::kShipTo, [&](IShipTo& points) {
        // As in GetBillToList, the reach check has to stay ahead of the list call.
        requireReachableBorg(p_Session, p_BorgID, p_CustomData);
        return points.GetList(p_Session, p_BorgID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetCommodityList(const std::shared_ptr<IKxSession>& p_Session,
                                                        Variant& p_CustomData) {
    return businessList<ICommodity>(lists::kCommodity, [&](ICommodity& tree) {
        return tree.GetChild(p_Session, kTopLevel, kStatic, kClientSide, true, false, 0, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetCurrencyList(const std::shared_ptr<IKxSession>& p_Session,
                                                       Variant& p_CustomData) {
    return businessList<ICurrencyCodes>(lists::kCurrency,
                                        [&](ICurrencyCodes& codes) { return codes.GetList(p_Session, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UICom::GetMfrList(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData) {
    return businessList<IMfr>(lists::kMfr, [&](IMfr& makers) { return makers.GetList(p_Session, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UICom::GetReceiptItemStatusList(const std::shared_ptr<IKxSession>& p_Session,
                                                                Variant& p_CustomData) {
    return businessList<IReceiptItemStatus>(lists::kReceiptItemStatus, [&](IReceiptItemStatus& statuses) {
        return statuses.GetList(p_Session, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetUOMList(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData) {
    return businessList<IUOM>(lists::kUOM, [&](IUOM& units) { return units.GetList(p_Session, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UICom::GetSupplierList(const std::shared_ptr<IKxSession>& p_Session,
                                                       Variant& p_CustomData) {
    // The same business call feeds the options of GetSupplierList2; here its recordset is handed
    // over as it is.
    return businessList<IBorg>(lists::kSupplier,
                               [&](IBorg& borg) { return borg.GetBorgSupplier(p_Session, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UICom::GetShipMethodList(const std::shared_ptr<IKxSession>& p_Session,
                                                         std::int32_t p_SupplierID, Variant& p_CustomData) {
    return businessList<IShipMethod>(lists::kShipMethod, [&](IShipMethod& methods) {
        return methods.GetListBySupplier(p_Session, p_SupplierID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetPaymentMethodList(const std::shared_ptr<IKxSession>& p_Session,
                                                            std::int32_t p_SupplierID, std::int32_t p_SysUserID,
                                                            Variant& p_CustomData) {
    return businessList<IPaymentMethod>(lists::kPaymentMethod, [&](IPaymentMethod& methods) {
        // The user id comes from the page, so it is compared with the session before any payment
        // method is read.
        requireOwnUser(p_Session, p_SysUserID);
        return methods.GetListByUserIDAndSupplierID(p_Session, p_SupplierID, p_SysUserID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetDataBySysUserID(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_SysUserID, Variant& p_CustomData) {
    return businessList<IUserPaymentMethod>(lists::kUserPayments, [&](IUserPaymentMethod& links) {
        // The check does not change the id: a 0 passes and reaches the business method as 0, not
        // as the session's user.
        requireOwnUser(p_Session, p_SysUserID);
        return links.GetDatabySysUserID(p_Session, p_SysUserID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UICom::GetDataBySysUserIDPayMethID(const std::shared_ptr<IKxSession>& p_Session,
                                                                   std::int32_t p_SysUserID,
                                                                   std::int32_t p_PaymentMethodID,
                                                                   Variant& p_CustomData) {
    return businessList<IUserPaymentMethod>(lists::kUserCardExpiry, [&](IUserPaymentMethod& links) {
        // The same check as in GetDataBySysUserID. The payment method id is not tested here and
        // goes to the business method as given.
        requireOwnUser(p_Session, p_SysUserID);
        return links.GetDatabySysUserIDPayMethID(p_Session, p_SysUserID, p_PaymentMethodID, p_CustomData);
    });
}

// Whatever the business call gave reaches the page, also after its own failure.
std::shared_ptr<ado::Recordset> UICom::GetUserBorgList(const std::shared_ptr<IKxSession>& p_objSession,
                                                       Variant& p_CustomData) {
    // Goes past businessList, so neither Error nor Success of the business object is read and only
    // an exception counts as a failure. requireReachableBorg makes the same business call but does
    // test Success.
    return run(lists::kUserBorgs.location,
               [&] { return create<ISysUser>(lists::kUserBorgs.progId)->GetUserBorgList(p_objSession, p_CustomData); });
}

bool UICom::GetLocaleList(const std::shared_ptr<IKxSession>& p_Session, Variant& rsLocales, Variant& p_CustomData) {
    // The result says whether there are rows, and the recordset itself comes back through
    // rsLocales. False therefore covers both an empty list and a failure; Error tells them apart.
    return listIntoParameter<ILocale>(lists::kLocale, rsLocales,
                                      [&](ILocale& locales) { return locales.GetList(p_Session, p_CustomData); });
}

bool UICom::GetTimeZoneList(const std::shared_ptr<IKxSession>& p_Session, Variant& rsTimeZones, Variant& p_CustomData) {
    return listIntoParameter<ITimeZone>(lists::kTimeZone, rsTimeZones,
                                        [&](ITimeZone& zones) { return zones.GetList(p_Session, p_CustomData); });
}

// Records nothing on failure: rsCostCenters keeps what it held then (the page's value when the
// organization was refused or the object not made, the new empty recordset when the call failed).
bool UICom::GetBorgCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID,
                               Variant& rsCostCenters, Variant& p_CustomData) {
    return silently(
        [&] {
            // Stands before the assignments to rsCostCenters, so a refusal leaves the page's value
            // untouched. Because silently() swallows the error, the page sees only False, the same
            // answer as for an organization without cost centres.
            requireReachableBorg(p_Session, p_BorgID, p_CustomData);
            const auto centres = create<ICostCenter>(lists::kCostCenter.progId);
            rsCostCenters = Variant(std::make_shared<ado::Recordset>());
            const auto rows = centres->GetList(p_Session, p_BorgID, p_CustomData);
            rsCostCenters = Variant(rows);
            return !ado::holdsNoRow(rows);
        },
        false);
}

bool UICom::SetCreditCardValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID,
                                std::int32_t p_PaymentMethodID, Variant p_CCExpiration, std::int32_t p_Priority,
                                Variant& p_CustomData) {
    return run(lists::kCardValues.location, [&] {
        // Checked before the business object is made, so naming another user's id ends the call
        // with error 70 and writes nothing.
        requireOwnUser(p_Session, p_SysUserID);
        const auto links = create<IUserPaymentMethod>(lists::kCardValues.progId);
        const bool stored = links->SetCreditCardValues(p_Session, p_SysUserID, p_PaymentMethodID, p_CCExpiration,
                                                       p_Priority, p_CustomData);
        // The error number alone makes this a failure. With number 0, an answer of False goes back
        // as a plain False with nothing recorded.
        if (utility::required(links->Error()).Number() != 0) raiseBusinessFailure(*links);
        return stored;
    });
}

const DispatchTable& UICom::dispatchTable() const {
    const VariantList custom{Variant::missing()};
    // A page that names no entry marks none but an empty value.
    const VariantList selectedText{Variant(std::string()), Variant::missing()};
    // Built once, at the first call, and shared by all objects of the class. The list after a
    // member gives the defaults of its last parameters, so its length and order have to follow the
    // signature: GetSupplierList2 gets the number 0 for p_Selected where the text lists get an
    // empty string. The base table brings in Error but no Success, so a page judges a call by its
    // result and Error.
    static const DispatchTable table =
        Dispatch<UICom>()
            .extends(facadeMembers())
            .method("GetBillToData", &UICom::GetBillToData, custom)
            .method("GetBillToList", &UICom::GetBillToList, custom)
            .method("GetBorgCostCenters", &UICom::GetBorgCostCenters, custom)
            .method("GetCommodityList", &UICom::GetCommodityList, custom)
            .method("GetCommodityList2", &UICom::GetCommodityList2, selectedText)
            .method("GetCurrencyList", &UICom::GetCurrencyList, custom)
            .method("GetCurrencyList2", &UICom::GetCurrencyList2, selectedText)
            .method("GetCurrencyListByBorg", &UICom::GetCurrencyListByBorg, selectedText)
            .method("GetDataBySysUserID", &UICom::GetDataBySysUserID, custom)
            .method("GetBorgNews", &UICom::GetBorgNews, custom)
            .method("GetBorgUser", &UICom::GetBorgUser, custom)
            .method("GetDataBySysUserIDPayMethID", &UICom::GetDataBySysUserIDPayMethID, custom)
            .method("GetEBODefaultLocale", &UICom::GetEBODefaultLocale, custom)
            .method("GetEboNews", &UICom::GetEboNews, custom)
            .method("GetHomeDate", &UICom::GetHomeDate, custom)
            .method("GetHostNews", &UICom::GetHostNews, custom)
            .method("GetLocaleList", &UICom::GetLocaleList, custom)
            .method("GetMfrList", &UICom::GetMfrList, custom)
            .method("GetMfrList2", &UICom::GetMfrList2, selectedText)
            .method("GetPaymentMethodList", &UICom::GetPaymentMethodList, custom)
            .method("GetReceiptItemStatusList", &UICom::GetReceiptItemStatusList, custom)
            .method("GetShipMethodList", &UICom::GetShipMethodList, custom)
            .method("GetShipToData", &UICom::GetShipToData, custom)
            .method("GetShipToList", &UICom::GetShipToList, custom)
            .method("GetSupplierList", &UICom::GetSupplierList, custom)
            .method("GetSupplierList2", &UICom::GetSupplierList2, {Variant(0), Variant::missing()})
            .method("GetTimeZoneList", &UICom::GetTimeZoneList, custom)
            .method("GetUOMList", &UICom::GetUOMList, custom)
            .method("GetUOMList2", &UICom::GetUOMList2, selectedText)
            .method("GetUserBorgList", &UICom::GetUserBorgList, custom)
            .method("GetUserTimeZone", &UICom::GetUserTimeZone, custom)
            .method("Login", &UICom::Login, custom)
            .method("SetCreditCardValues", &UICom::SetCreditCardValues, custom)
            .method("SetUserPreferences", &UICom::SetUserPreferences, custom)
            .build();
    return table;
}

// Ties the ProgID to the class for creation by name. Callers that create the object by name depend
// on this text, so renaming the C++ class must not change it.
KX_REGISTER_CLASS("KxUI03.UICom", UICom);

}  // namespace kx::ui
