#include "Server/KxUI/UIPO.h"

#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/References/KxPO03.h"

namespace kx::ui {

UIPO::UIPO() : FacadeFrame("UIPO", Deferred{}) {
    initialiseAt(location("Class_Initialize"), [this] { makeErrorObject(); }, Logging::Always);
}

std::shared_ptr<ado::Recordset> UIPO::GetPOListPage(const std::shared_ptr<IKxSession>& p_Session,
                                                    const std::string& p_SortBy, const std::string& p_StatusList,
                                                    const std::string& p_PONumber, const std::string& p_UserName,
                                                    const std::string& p_BorgName, std::int32_t p_Page,
                                                    Variant& p_CustomData) {
    return run("GetPOListPage", [&] {
        const auto orders = create<IPurchaseOrder>("KxPO03.PurchaseOrder");
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        const std::int32_t pageSize = display.ReadPageSize();
        const auto rows = orders->GetList(p_Session, Variant(p_UserName), Variant(p_BorgName), p_PONumber,
                                          Variant(p_SortBy), Variant(p_StatusList), p_CustomData);
        if (!orders->Success()) raiseBusinessFailure(*orders);
        return display.page(utility::required(rows),
                            {display.dateColumn("UIDisplay_CreateDate", "CreateDate", dateFormat),
                             display.currencyColumn("UIDisplay_TotalAmtDue", "TotalAmtDue", 50)},
                            p_Page, pageSize);
    });
}

const DispatchTable& UIPO::dispatchTable() const {
    const VariantList custom{Variant::missing()};
    static const DispatchTable table = Dispatch<UIPO>()
                                           .extends(facadeMembers())
                                           .method("GetPOListPage", &UIPO::GetPOListPage, custom)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIPO", UIPO);

}  // namespace kx::ui
