// The purchase-order facade of the web pages ("KxUI03.UIPO"): the order service's answers handed on with
// the facade's location in front, shaped for display. Who may see or change an order is the order
// service's question; the facade asks nothing of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIPO : public FacadeFrame {
public:
    UIPO();

    // One page of the user's orders, with the creation date and the amount due as the user reads them.
    std::shared_ptr<ado::Recordset> GetPOListPage(const std::shared_ptr<IKxSession>& p_Session,
                                                  const std::string& p_SortBy, const std::string& p_StatusList,
                                                  const std::string& p_PONumber, const std::string& p_UserName,
                                                  const std::string& p_BorgName, std::int32_t p_Page,
                                                  Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
