// "KxCom.AppIni", a configuration class of the product outside this system, which the default ERP
// implementation creates late-bound for its debug setting: GetData(application, section, name) loads
// one row of the installation's configuration table (through "AppIni_Sel" on the database the older
// utility component names for "Ordavia") and Value gives its value.
#pragma once
#include <string>

#include "Platform/com/Object.h"

namespace kx::kxcom {

class AppIni : public virtual Object {
public:
    // True when the row exists; a database that cannot be read raises its error.
    bool GetData(const std::string& application, const std::string& section, const std::string& name);
    std::string Value() const { return value_; }

    const DispatchTable& dispatchTable() const override;

private:
    std::string value_;
};

}  // namespace kx::kxcom
