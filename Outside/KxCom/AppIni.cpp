#include "Outside/KxCom/AppIni.h"

#include "Outside/OlderUtility/UtilityDataAccess.h"
#include "Outside/OlderUtility/UtilityDataSource.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"

namespace kx::kxcom {

KX_REGISTER_CLASS("KxCom.AppIni", AppIni);

bool AppIni::GetData(const std::string& application, const std::string& section, const std::string& name) {
    olderutility::UtilityDataAccess access;
    access.setConnectString(olderutility::UtilityDataSource().GetConnString("Ordavia"));
    const auto row = access.ExecProcRs("AppIni_Sel", {Variant(application), Variant(section), Variant(name)});
    if (!row || row->State() != ado::adStateOpen || row->Eof()) return false;
    const Variant value = row->Collect(Variant("Value"));
    value_ = vb::NullToString(value);
    return true;
}

const DispatchTable& AppIni::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<AppIni>().method("GetData", &AppIni::GetData).get("Value", &AppIni::Value).build();
    return table;
}

}  // namespace kx::kxcom
