#include "Server/BaseErpImpl/DfltERPDataSynch.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Server/BaseErpImpl/DfltERPMain.h"
#include "Server/ErpAssist/SuppERPError.h"

namespace kx::baseerpimpl {

KX_REGISTER_CLASS("BaseErpImpl03.DfltERPDataSynch", DfltERPDataSynch);

namespace {

constexpr std::int32_t kUnknownFunction = 50100;
constexpr std::int32_t kNoRow = 50111;
constexpr const char* kClass = "DfltERPDataSynch";
constexpr const char* kMethod = "DataFromERP";

// The error of an operation that changed nothing without raising (a delete that found no row): the
// data object's own "no row" error, with the table and the first field's value.
std::shared_ptr<IERPError> noRowError(IERPDataObject& object) {
    auto error = DfltERPMain::NewERPError(kNoRow, kClass, kMethod, Variant(kNoRow));
    const auto fields = object.DataFields();
    const auto first = fields ? fields->Item(Variant(1)) : nullptr;
    error->SetParms(Variant(SafeArray::ofVariants({Variant(object.Name()), first ? first->Value() : Variant()})));
    return error;
}

}  // namespace

bool DfltERPDataSynch::DataToERP(std::int32_t&, ObjectPtr&) { return false; }

void DfltERPDataSynch::synchError(const std::shared_ptr<IERPError>& error) const {
    if (events_.ERPSynchError) events_.ERPSynchError(error);
}

// False unless the operation was applied: an unknown function code and an operation that changed
// nothing are failures the gateway must hear of, as the event and as the result.
bool DfltERPDataSynch::DataFromERP(std::int32_t& p_nFunction, ObjectPtr& p_oObject) {
    try {
        const auto object = queryInterface<IERPDataObject>(p_oObject);
        bool applied = false;
        switch (p_nFunction) {
            case erpAddObject: applied = object->AddObject(); break;
            case erpDeleteObject: applied = object->DeleteObject(); break;
            case erpUpdateObject: applied = object->UpdateObject(); break;
            default: {
                auto error = DfltERPMain::NewERPError(kUnknownFunction, kClass, kMethod, Variant(kUnknownFunction));
                error->SetParms(Variant(SafeArray::ofVariants({Variant(p_nFunction)})));
                synchError(error);
                return false;
            }
        }
        if (!applied) {
            synchError(noRowError(*object));
            return false;
        }
        if (events_.ObjectReceived) events_.ObjectReceived(static_cast<std::int16_t>(p_nFunction), p_oObject);
        return true;
    } catch (const ComError& e) {
        auto error = DfltERPMain::NewERPError(e.number(), kClass, kMethod, Variant(e.description()));
        synchError(error);
        return false;
    }
}

const DispatchTable& DfltERPDataSynch::dispatchTable() const {
    static const DispatchTable table = [] {
        Dispatch<DfltERPDataSynch> d;
        for (const std::string prefix : {"", "ERPDataSynch_"}) {
            d.method(prefix + "DataToERP", &DfltERPDataSynch::DataToERP)
                .method(prefix + "RequestERPData", &DfltERPDataSynch::RequestERPData)
                .method(prefix + "DataFromERP", &DfltERPDataSynch::DataFromERP);
        }
        return d.build();
    }();
    return table;
}

}  // namespace kx::baseerpimpl
