// The facade's configuration values, configuration table and GUID texts for the web pages
// ("KxUI03.UIUtility").
#pragma once
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ado {
class Recordset;
}

namespace kx::ui {

class UIUtility : public FacadeFrame {
public:
    UIUtility() : FacadeFrame("UIUtility") {}

    // One configuration value into p_AppIniValue (the empty text on failure); a missing row is a
    // failure, with the configuration's message 11801 in Error.
    bool GetAppIniValue(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_Name,
                        const std::string& p_Section, const std::string& p_AppName, Variant& p_AppIniValue,
                        const Variant& p_CustomData = Variant::missing());
    std::string CreateUserGUID(const Variant& p_CustomData = Variant::missing());
    // Every row of the configuration table. Success is the configuration object's own; the rows it
    // gave come back also when it reported failure.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing());

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
