// Page texts from a family of language components the page names by ProgID prefix
// ("KxUI03.UILangExt"); until a selection it holds none and answers with the callers' defaults.
#pragma once
#include <memory>
#include <string>

#include "Server/KxUI/LanguageTexts.h"

namespace kx::ui {

class UILangExt : public LanguageTexts {
public:
    UILangExt();

    // Holds prefix + "<language>_<country>03.Resource", else prefix + "03.Resource", else the English
    // page texts. False (and nothing held) only when the last cannot be made.
    bool GetOptionResourceObject(const std::shared_ptr<IKxSession>& p_objSession, const std::string& p_sProgidPrefix);

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
