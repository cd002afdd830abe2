/*
 * Picks the language component the page texts come from. A selection builds a ProgID from a
 * session's language and country or from a locale name, tries to hold that component, and falls
 * back to English when nothing is held. The held component sits in resource_, the state the
 * selections share, so the last selection made decides.
 */
#include "Server/KxUI/UILang.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"

namespace kx::ui {

UILang::UILang() : LanguageTexts("UILang") {
    initialise([this] {
        makeErrorObject();
        resource_ = create<IResource>("KxLang03.Resource");
    });
}

void UILang::holdEnglishIfNone() {
    // Leaves a held component alone, so the try for a particular language has to come first.
    if (!resource_) resource_ = queryInterface<IResource>(createObject("KxLang03.Resource"));
}

bool UILang::GetResourceObject(const std::shared_ptr<IKxSession>& p_objSession, const Variant&) {
    return run("GetResourceObject", [&] {
        // Emptied first so that a failed try ends in English and not in the language of an earlier
        // selection.
        resource_.reset();
        // A missing session is an error only inside this block: the call goes on and ends with
        // English.
        utility::ignoringErrors([&] {
            const IKxSession& session = utility::required(p_objSession);
            tryHold("KxLang_" + session.LanguageCode() + "_" + session.CountryCode() + "03.Resource");
        });
        holdEnglishIfNone();
        return true;
    });
}

bool UILang::GetResourceObjectByLocaleName(const std::string& p_sLocalName, const Variant&) {
    return run("GetResourceObjectByLocaleName", [&] {
        // resource_ is not emptied here: with German held, asking for a locale that is not
        // installed stays German.
        tryHold("KxLang_" + p_sLocalName + "03.Resource");
        holdEnglishIfNone();
        return true;
    });
}

std::string UILang::FormatDebugMsgTxt(const Variant& p_ErrNumber, const Variant& p_ErrDescription,
                                      const Variant& p_ErrSource, const Variant&) {
    return run("FormatDebugMsgTxt", [&] {
        return "\r\n\r\nError Number:  " + vb::CStr(p_ErrNumber) + "\r\nError Source:  " + vb::CStr(p_ErrSource) +
               "\r\nError Description:  " + vb::CStr(p_ErrDescription);
    });
}

const DispatchTable& UILang::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<UILang>()
            .extends(facadeMembers())
            .method("FormatDebugMsgTxt", &UILang::FormatDebugMsgTxt, {Variant::missing()})
            .method("FormatMsgText", &UILang::FormatMsgText)
            .method("GetResourceObject", &UILang::GetResourceObject, {Variant::missing()})
            .method("GetResourceObjectByLocaleName", &UILang::GetResourceObjectByLocaleName, {Variant::missing()})
            .method("LoadString", &UILang::LoadString)
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UILang", UILang);

}  // namespace kx::ui
