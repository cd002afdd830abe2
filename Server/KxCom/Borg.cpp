#include "Server/KxCom/Borg.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxCom/OrganizationReach.h"
#include "Server/KxUtility/Util.h"

namespace kx::com {
namespace {

constexpr std::int16_t kNoActiveSession = 10201;

// The basic row's properties read as "Borg::Get<name>" when a get fails, the rest as "Borg::<name>".
struct BorgField {
    FieldSpec spec;
    bool locale;  // filled only by the row with the locale's names
    bool getPrefix;
};

const std::vector<BorgField> kBorgFields = {
    {{"BorgID", "BorgID", FieldType::Long}, false, true},
    {{"ParentBorgID", "ParentBorgID", FieldType::Long, TextRule::TrimLeading, false}, false, true},
    {{"BorgName", "BorgName", FieldType::Text, TextRule::TrimLeading, false}, false, true},
    {{"CurrencyCode", "CurrencyCode", FieldType::Text, TextRule::KeepLeading, false}, false, true},
    {{"LocaleID", "LocaleID", FieldType::Long, TextRule::TrimLeading, false}, false, true},
    {{"BillToID", "BillToID", FieldType::Long, TextRule::TrimLeading, false}, false, true},
    {{"ShipToID", "ShipToID", FieldType::Long, TextRule::TrimLeading, false}, false, true},
    {{"CostCenterID", "CostCenterID", FieldType::Long, TextRule::TrimLeading, false}, false, false},
    {{"BorgNews", "BorgNews", FieldType::Text, TextRule::TrimLeading, false}, false, false},
    {{"CurrencyName", "CurrencyName", FieldType::Text, TextRule::TrimLeading, false}, true, false},
    {{"CurrencyDescription", "CurrencyDescription", FieldType::Text, TextRule::TrimLeading, false}, true, false},
    {{"LocaleName", "LocaleName", FieldType::Text, TextRule::TrimLeading, false}, true, false},
    {{"LanguageCode", "LanguageCode", FieldType::Text, TextRule::TrimLeading, false}, true, false},
    {{"CountryCode", "CountryCode", FieldType::Text, TextRule::TrimLeading, false}, true, false},
    {{"LocaleDescription", "LocaleDescription", FieldType::Text, TextRule::TrimLeading, false}, true, false},
};

const std::vector<FieldSpec>& specs() {
    static const std::vector<FieldSpec> fields = [] {
        std::vector<FieldSpec> all;
        for (const auto& f : kBorgFields) all.push_back(f.spec);
        return all;
    }();
    return fields;
}

const BorgField* borgField(std::string_view name) {
    for (const auto& f : kBorgFields)
        if (vb::EqualsText(f.spec.name, name)) return &f;
    return nullptr;
}

// The columns of the basic row: a basic load leaves the locale's names as they were.
const std::vector<std::string>& basicColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> basic;
        for (const auto& f : kBorgFields)
            if (!f.locale) basic.push_back(f.spec.column);
        return basic;
    }();
    return columns;
}

}  // namespace

Borg::Borg() : RecordFrame({"Borg", std::string(kComTitle)}, specs()) {}

std::int32_t Borg::heldId() const { return field("BorgID").rawInt(); }

// A get loads what the property needs first; the load's outcome is not looked at.
Variant Borg::Property(const std::string& name) {
    const BorgField* f = borgField(name);
    const std::string where = f ? std::string(f->getPrefix ? "Get" : "") + f->spec.name : name;
    return run<Outcome::Untouched>(where, [&] {
        if (!f) raiseVbError(vbErrMemberNotSupported);
        if (heldId() > 0 && f->locale && loaded_ != 2) GetData(session_, true);
        else if (heldId() > 0 && !f->locale && loaded_ == 0) GetData(session_, false);
        return field(f->spec.name);
    });
}

void Borg::LetProperty(const std::string& name, const Variant& value) {
    if (!vb::EqualsText(name, "BorgID")) return RecordFrame::LetProperty(name, value);
    setBorgID(vb::CLng(value));
}

std::int32_t Borg::BorgID() { return vb::CLng(Property("BorgID")); }

void Borg::setBorgID(std::int32_t value) {
    run<Outcome::Untouched>("LetBorgID", [&] {
        if (value == heldId()) return 0;
        Clear();
        store("BorgID", Variant(value));
        return 0;
    });
}

Variant Borg::Initialize(const std::shared_ptr<IKxSession>& p_Session, std::int32_t New_BorgID, const Variant&) {
    run<Outcome::Untouched>("Initialize", [&] {
        if (New_BorgID == heldId()) return 0;
        Clear();
        store("BorgID", Variant(New_BorgID));
        session_ = p_Session;
        return 0;
    });
    return Variant();
}

bool Borg::AddNew(const std::shared_ptr<IKxSession>&, const Variant&) { return false; }

bool Borg::Clear(const Variant&) {
    return run<Outcome::Untouched>("Clear", [&] {
        loaded_ = 0;
        clearFields();
        return true;
    });
}

// True with or without a row; Loaded moves as soon as the procedure has been called.
bool Borg::GetData(const std::shared_ptr<IKxSession>& p_Session, bool LoadAll, const Variant&) {
    // Without a session the load fails before any call, so the next get tries again.
    if (!p_Session) {
        return run<Outcome::FailureOnly>("GetData", [&] {
            utility::required(p_Session);
            return false;
        });
    }
    if (LoadAll) load("GetData", p_Session, "Borg_Sel_Locale", {{Variant(heldId())}});
    else load("GetData", p_Session, "Borg_Sel", {{Variant(heldId())}}, basicColumns());
    loaded_ = LoadAll ? 2 : 1;
    return Success();
}

std::shared_ptr<ado::Recordset> Borg::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetList", p_Session, "Borg_Lst");
}

std::shared_ptr<ado::Recordset> Borg::GetChildList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetChildList", p_Session, "Borg_Sel_Children", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgBillTo(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetBorgBillTo", p_Session, "BorgBillTo_Sel", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgShipTo(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetBorgShipTo", p_Session, "BorgShipTo_Sel", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgCommodity(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetBorgCommodity", p_Session, "BorgCommodity_Sel", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgCostCenter(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetBorgCostCenter", p_Session, "BorgCostCenter_Sel", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgCustPONum(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetBorgCustPONum", p_Session, "BorgCustPONum_Sel_Borg", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgCustReqNum(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetBorgCustReqNum", p_Session, "BorgCustReqNum_Sel_Borg", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgERP(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetBorgERP", p_Session, "BorgERP_Sel", {{Variant(heldId())}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgUserERP(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return peopleList("GetBorgUserERP", p_Session, "BorgUserERP_Sel_Borg");
}

std::shared_ptr<ado::Recordset> Borg::GetBorgUserRole(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return peopleList("GetBorgUserRole", p_Session, "BorgUserRole_Sel_Borg");
}

std::shared_ptr<ado::Recordset> Borg::GetBorgPaymentMethod(const std::shared_ptr<IKxSession>& p_Session,
                                                           const Variant&) {
    return peopleList("GetBorgPaymentMethod", p_Session, "BorgPaymentMethod_Sel");
}

std::shared_ptr<ado::Recordset> Borg::GetBorgSupplier(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    const std::int32_t borg = p_Session ? p_Session->BorgID() : 0;
    return list("GetBorgSupplier", p_Session, "Cat_BorgAccount_Sel_BorgID_Spl", {{Variant(borg)}});
}

std::shared_ptr<ado::Recordset> Borg::GetBorgUser(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return peopleList("GetBorgUser", p_Session, "BorgUser_Sel_Borg");
}

// The held organization's people (limits, roles, ERP identities) and cards: asked before the list is read.
std::shared_ptr<ado::Recordset> Borg::peopleList(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                                 const std::string& procedure) {
    return run<Outcome::FailureOnly>(member, [&] {
        requireOrganizationInReach(session, heldId(), location(member));
        return list(member, session, procedure, {{Variant(heldId())}});
    });
}

std::shared_ptr<ado::Recordset> Borg::GetBorgUserSearchRs(const std::shared_ptr<IKxSession>& p_Session,
                                                          const std::string& p_sSearchName,
                                                          const std::string& p_sSearchLogin, const Variant& p_lBorgID,
                                                          const Variant&) {
    return run<Outcome::FailureOnly>("GetBorgUserSearchRs", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        setSuccess(false);
        if (!p_Session) raiseMessage(p_Session, kNoActiveSession, "No Active Session!");
        const std::int32_t borg = vb::CLng(p_lBorgID) == 0 ? p_Session->BorgID() : vb::CLng(p_lBorgID);
        requireOrganizationInReach(p_Session, borg, location("GetBorgUserSearchRs"));
        data->setConnString(p_Session->ConnectionString());
        auto rows = data->SqlExecSpRs("BorgUser_Lst_UserSearch",
                                      {{Variant(p_sSearchName), Variant(p_sSearchLogin), Variant(borg)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        setSuccess(true);
        return rows;
    });
}

bool Borg::GetSpendingLimit(const std::shared_ptr<IKxSession>& p_Session, Currency& p_SpendingLimit,
                            std::string& p_CurrencyCode, const Variant&) {
    return run<Outcome::FailureOnly>("GetSpendingLimit", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        auto& session = utility::required(p_Session);
        data->setConnString(session.ConnectionString());
        p_SpendingLimit = Currency{};
        p_CurrencyCode = "   ";
        ParamArray values{
            {Variant(session.BorgID()), Variant(session.UserID()), Variant(p_SpendingLimit), Variant(p_CurrencyCode)}};
        if (!data->SqlExecSpOuts("BorgUser_Sel_UserSpendingLimit", 2, values)) {
            const auto error = data->Error();
            const IKxError& reported = utility::required(error);
            throw ComError(reported.Number(), "", reported.Description());
        }
        p_SpendingLimit = utility::Util::NullToCurrency(values.items[2]);
        p_CurrencyCode = vb::NullToString(values.items[3]);
        setSuccess(true);
        return true;
    });
}

const DispatchTable& Borg::dispatchTable() const {
    static const DispatchTable table = [] {
        DispatchTable t = Dispatch<Borg>()
                              .extends(frameMembers())
                              .extends(propertyMembers(specs()))  // no IsDirty on its interface
                              .let("Session", &Borg::setSession)
                              .set("Session", &Borg::setSession)
                              .get("Loaded", &Borg::Loaded)
                              .method("AddNew", &Borg::AddNew, {Variant::missing()})
                              .method("Clear", &Borg::Clear, {Variant::missing()})
                              .method("GetData", &Borg::GetData, {Variant::missing()})
                              .method("GetList", &Borg::GetList, {Variant::missing()})
                              .method("GetChildList", &Borg::GetChildList, {Variant::missing()})
                              .method("GetBorgBillTo", &Borg::GetBorgBillTo, {Variant::missing()})
                              .method("GetBorgShipTo", &Borg::GetBorgShipTo, {Variant::missing()})
                              .method("GetBorgCommodity", &Borg::GetBorgCommodity, {Variant::missing()})
                              .method("GetBorgCostCenter", &Borg::GetBorgCostCenter, {Variant::missing()})
                              .method("GetBorgCustPONum", &Borg::GetBorgCustPONum, {Variant::missing()})
                              .method("GetBorgCustReqNum", &Borg::GetBorgCustReqNum, {Variant::missing()})
                              .method("GetBorgERP", &Borg::GetBorgERP, {Variant::missing()})
                              .method("GetBorgUserERP", &Borg::GetBorgUserERP, {Variant::missing()})
                              .method("GetBorgUserRole", &Borg::GetBorgUserRole, {Variant::missing()})
                              .method("GetBorgPaymentMethod", &Borg::GetBorgPaymentMethod, {Variant::missing()})
                              .method("GetBorgSupplier", &Borg::GetBorgSupplier, {Variant::missing()})
                              .method("GetBorgUser", &Borg::GetBorgUser, {Variant::missing()})
                              .method("GetBorgUserSearchRs", &Borg::GetBorgUserSearchRs, {Variant::missing()})
                              .method("GetSpendingLimit", &Borg::GetSpendingLimit, {Variant::missing()})
                              .method("Initialize", &Borg::Initialize, {Variant::missing()})
                              .build();
        return t;
    }();
    return table;
}

KX_REGISTER_CLASS("KxCom03.Borg", Borg);

}  // namespace kx::com
