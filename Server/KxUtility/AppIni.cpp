#include "Server/KxUtility/AppIni.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"

namespace kx::utility {
namespace {

constexpr std::int16_t kNoRow = 11801;

std::string columnText(ado::Recordset& row, const char* column) {
    const Variant value = row.Collect(Variant(column));
    return vb::LTrim(vb::NullToString(value));
}

}  // namespace

AppIni::AppIni() : ClassFrame({"AppIni"}) {}

void AppIni::write(std::string& field, const std::string& value) {
    if (field != value) isDirty_ = true;
    field = value;
}

// Success False from the start: a failure before the executor answers leaves it so. A missing row
// is not a failure of the read: Success True, result False, message 11801 in Error.
bool AppIni::GetData(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_Name,
                     const std::string& p_Section, const std::string& p_AppName, const Variant&) {
    return run<Outcome::Untouched>("GetData", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        setSuccess(false);
        if (!p_Name.empty()) setName(p_Name);
        if (!p_Section.empty()) setSection(p_Section);
        if (!p_AppName.empty()) setAppName(p_AppName);
        data->setConnString(required(p_Session).ConnectionString());
        const auto row = data->SqlExecSpRs("AppIni_Sel", {{Variant(appName_), Variant(section_), Variant(name_)}});
        bool found = false;
        if (!data->Success()) {
            recordFailureOf("GetData", *data);
        } else if (data->NoRows()) {
            const std::string text = messageText(p_Session, kNoRow, "No row found in Appini for @1, @2, @3",
                                                 {{Variant(appName_), Variant(section_), Variant(name_)}});
            SetError(location("GetData"), vbObjectError + kNoRow, text, "");
            setSuccess(true);
        } else {
            load(*row);
            found = true;
            setSuccess(true);
        }
        isDirty_ = false;
        return found;
    });
}

void AppIni::load(ado::Recordset& row) {
    setAppName(columnText(row, "AppName"));
    setSection(columnText(row, "Section"));
    setName(columnText(row, "Name"));
    setValue(columnText(row, "Value"));
    setDescription(columnText(row, "Description"));
}

std::shared_ptr<ado::Recordset> AppIni::list(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                             const std::string& procedure, const ParamArray& values) {
    return run<Outcome::Untouched>(member, [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(required(session).ConnectionString());
        auto rows = data->SqlExecSpRs(procedure, values);
        setSuccess(data->Success());
        if (!data->Success()) recordFailureOf(member, *data);
        isDirty_ = false;
        return rows;
    });
}

std::shared_ptr<ado::Recordset> AppIni::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("GetList", p_Session, "AppIni_Lst", {});
}

std::shared_ptr<ado::Recordset> AppIni::GetApplication(const std::shared_ptr<IKxSession>& p_Session,
                                                       const std::string& p_AppName, const Variant&) {
    return list("GetApplication", p_Session, "AppIni_Lst_Application", {{Variant(p_AppName)}});
}

std::shared_ptr<ado::Recordset> AppIni::GetSection(const std::shared_ptr<IKxSession>& p_Session,
                                                   const std::string& p_AppName, const std::string& p_Section,
                                                   const Variant&) {
    return list("GetSection", p_Session, "AppIni_Lst_Section", {{Variant(p_AppName), Variant(p_Section)}});
}

const DispatchTable& AppIni::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<AppIni>()
            .extends(frameMembers())
            .prop("AppName", &AppIni::AppName, &AppIni::setAppName)
            .prop("Description", &AppIni::Description, &AppIni::setDescription)
            .get("IsDirty", &AppIni::IsDirty)
            .prop("Name", &AppIni::Name, &AppIni::setName)
            .prop("Section", &AppIni::Section, &AppIni::setSection)
            .prop("Value", &AppIni::Value, &AppIni::setValue)
            .method("GetApplication", &AppIni::GetApplication, {Variant::missing()})
            .method("GetData", &AppIni::GetData, {Variant(""), Variant(""), Variant(""), Variant::missing()})
            .method("GetList", &AppIni::GetList, {Variant::missing()})
            .method("GetSection", &AppIni::GetSection, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUtility03.AppIni", AppIni);

}  // namespace kx::utility
