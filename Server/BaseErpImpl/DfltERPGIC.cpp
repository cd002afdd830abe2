#include "Server/BaseErpImpl/DfltERPGIC.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::baseerpimpl {

KX_REGISTER_CLASS("BaseErpImpl03.DfltERPGIC", DfltERPGIC);

const DispatchTable& DfltERPGIC::dispatchTable() const {
    static const DispatchTable table = Dispatch<DfltERPGIC>()
                                           .method("ValidateRequisition", &DfltERPGIC::ValidateRequisition)
                                           .method("GetRequisition", &DfltERPGIC::GetRequisition)
                                           .method("GetRequisitionStatus", &DfltERPGIC::GetRequisitionStatus)
                                           .method("PutRequisition", &DfltERPGIC::PutRequisition)
                                           .method("GetPO", &DfltERPGIC::GetPO)
                                           .method("GetPOStatus", &DfltERPGIC::GetPOStatus)
                                           .method("PutPO", &DfltERPGIC::PutPO)
                                           .method("PutRequest", &DfltERPGIC::PutRequest)
                                           .prop("Userid", &DfltERPGIC::Userid, &DfltERPGIC::setUserid)
                                           .get("LoginRequired", &DfltERPGIC::LoginRequired)
                                           .let("Password", &DfltERPGIC::setPassword)
                                           .method("Login", &DfltERPGIC::Login)
                                           .method("Logoff", &DfltERPGIC::Logoff)
                                           .get("Provider", &DfltERPGIC::Provider)
                                           .build();
    return table;
}

}  // namespace kx::baseerpimpl
