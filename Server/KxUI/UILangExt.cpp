/*
 * Finds page texts for a family of components by trying three names, from the most to the least
 * specific: prefix with language and country, prefix alone, then the general English texts. Each
 * later name is tried only while resource_ is still empty.
 */
#include "Server/KxUI/UILangExt.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

UILangExt::UILangExt() : LanguageTexts("UILangExt") {
    initialise([this] { makeErrorObject(); });
}

// No separator is put after the prefix: a family named "KxLang_" is asked for "KxLang_de_DE03.Resource".
bool UILangExt::GetOptionResourceObject(const std::shared_ptr<IKxSession>& p_objSession,
                                        const std::string& p_sProgidPrefix) {
    return run("GetOptionResourceObject", [&] {
        // The fallbacks below test resource_, so a component left from an earlier call would stop
        // them and answer for the wrong family.
        resource_.reset();
        utility::ignoringErrors([&] {
            const IKxSession& session = utility::required(p_objSession);
            tryHold(p_sProgidPrefix + session.LanguageCode() + "_" + session.CountryCode() + "03.Resource");
        });
        if (!resource_) tryHold(p_sProgidPrefix + "03.Resource");
        // The last resort uses create, whose failure ends the call, where the tries above just
        // leave resource_ empty.
        if (!resource_) resource_ = create<IResource>("KxLang03.Resource");
        return true;
    });
}

const DispatchTable& UILangExt::dispatchTable() const {
    static const DispatchTable table = Dispatch<UILangExt>()
                                           .extends(facadeMembers())
                                           .method("FormatMsgText", &UILangExt::FormatMsgText)
                                           .method("GetOptionResourceObject", &UILangExt::GetOptionResourceObject)
                                           .method("LoadString", &UILangExt::LoadString)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UILangExt", UILangExt);

}  // namespace kx::ui
