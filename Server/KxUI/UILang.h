// The page texts in the user's language ("KxUI03.UILang"): holds the English language component from
// its start and selects another by the session's language and country or by a locale name.
#pragma once
#include <memory>
#include <string>

#include "Server/KxUI/LanguageTexts.h"

namespace kx::ui {

class UILang : public LanguageTexts {
public:
    UILang();

    // Holds "KxLang_<language>_<country>03.Resource" when that language is installed, else the English
    // component. False (and nothing held) only when the English one cannot be made either.
    bool GetResourceObject(const std::shared_ptr<IKxSession>& p_objSession,
                           const Variant& p_CustomData = Variant::missing());
    // Holds "KxLang_<name>03.Resource" when installed; otherwise keeps what is held.
    bool GetResourceObjectByLocaleName(const std::string& p_sLocalName,
                                       const Variant& p_CustomData = Variant::missing());
    // An error's number, source and description on labelled lines, for a page's debugging output.
    std::string FormatDebugMsgTxt(const Variant& p_ErrNumber, const Variant& p_ErrDescription,
                                  const Variant& p_ErrSource, const Variant& p_CustomData = Variant::missing());

    const DispatchTable& dispatchTable() const override;

private:
    void holdEnglishIfNone();
};

}  // namespace kx::ui
