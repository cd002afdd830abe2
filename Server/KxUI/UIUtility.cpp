/*
 * Answers three page requests by passing each to a utility component that is created by name for
 * that one call. Each body runs inside the frame's run, and a component that reports failure has
 * that report raised there, so reported and thrown failures leave by the same path. Nothing is
 * kept between calls except the outcome the frame holds.
 */
#include "Server/KxUI/UIUtility.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

bool UIUtility::GetAppIniValue(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_Name,
                               const std::string& p_Section, const std::string& p_AppName, Variant& p_AppIniValue,
                               const Variant& p_CustomData) {
    return run(
        "GetAppIniValue",
        [&] {
            const auto config = create<IAppIni>("KxUtility03.AppIni");
            // Raised instead of returned as false, so that the component's error is carried over
            // and the fallback below clears the output value.
            if (!config->GetData(p_Session, p_Name, p_Section, p_AppName, p_CustomData)) raiseBusinessFailure(*config);
            p_AppIniValue = Variant(config->Value());
            return true;
        },
        false, [&] { p_AppIniValue = Variant(std::string()); });
}

std::string UIUtility::CreateUserGUID(const Variant& p_CustomData) {
    return run("CreateUserGUID", [&] { return create<IUserGUID>("KxUtility03.UserGUID")->Create(p_CustomData); });
}

std::shared_ptr<ado::Recordset> UIUtility::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                   const Variant& p_CustomData) {
    // Kept outside the body, whose own result is dropped, so that rows already assigned survive a
    // failure raised after them.
    std::shared_ptr<ado::Recordset> rows;
    run("GetList", [&] {
        const auto config = create<IAppIni>("KxUtility03.AppIni");
        rows = config->GetList(p_Session, p_CustomData);
        // Copied before the check, so the flag is taken from the component in both outcomes.
        setSuccess(config->Success());
        if (!config->Success()) raiseBusinessFailure(*config);
        return rows;
    });
    return rows;
}

const DispatchTable& UIUtility::dispatchTable() const {
    static const DispatchTable table = Dispatch<UIUtility>()
                                           .extends(facadeMembersWithSuccess())
                                           .method("GetAppIniValue", &UIUtility::GetAppIniValue, {Variant::missing()})
                                           .method("CreateUserGUID", &UIUtility::CreateUserGUID, {Variant::missing()})
                                           .method("GetList", &UIUtility::GetList, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIUtility", UIUtility);

}  // namespace kx::ui
