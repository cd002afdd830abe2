// "KxUtility03.AppIni": reads the configuration table, where each setting is a row keyed by
// application, section and name. GetData loads one row into the properties (the caller then reads
// Value); the list operations return rows as recordsets. Nothing is cached and nothing written back.
#pragma once
#include "Server/KxUtility/ClassFrame.h"

namespace kx::utility {

class AppIni : public ClassFrame, public IAppIni {
public:
    AppIni();

    std::string AppName() const override { return appName_; }
    void setAppName(const std::string& value) override { write(appName_, value); }
    std::string Description() const override { return description_; }
    void setDescription(const std::string& value) override { write(description_, value); }
    bool IsDirty() const override { return isDirty_; }
    std::string Name() const override { return name_; }
    void setName(const std::string& value) override { write(name_, value); }
    std::string Section() const override { return section_; }
    void setSection(const std::string& value) override { write(section_, value); }
    std::string Value() const override { return value_; }
    void setValue(const std::string& value) override { write(value_, value); }

    std::shared_ptr<ado::Recordset> GetApplication(const std::shared_ptr<IKxSession>& p_Session,
                                                   const std::string& p_AppName,
                                                   const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_Name = "",
                 const std::string& p_Section = "", const std::string& p_AppName = "",
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetSection(const std::shared_ptr<IKxSession>& p_Session,
                                               const std::string& p_AppName, const std::string& p_Section,
                                               const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // A property write: marks the object dirty when the text changes (compared exactly, with case).
    void write(std::string& field, const std::string& value);
    // The three list operations: one procedure with its values, the answer as it comes.
    std::shared_ptr<ado::Recordset> list(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                         const std::string& procedure, const ParamArray& values);
    // Copies the row's columns into the properties, each without its leading blanks (Null as "").
    void load(ado::Recordset& row);

    bool isDirty_ = false;
    std::string appName_;
    std::string section_;
    std::string name_;
    std::string value_;
    std::string description_;
};

}  // namespace kx::utility
