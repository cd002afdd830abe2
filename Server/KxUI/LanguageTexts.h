// What the two page-text facades UILang and UILangExt share: the language component they hold and
// the texts loaded through it. When no component answers, a text is still given: the caller's
// default with its "@n" places filled by the facade, and Error says why.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"
#include "Server/References/KxLang03.h"

namespace kx::ui {

class LanguageTexts : public FacadeFrame {
public:
    // The text numbered p_StringID in the held component's language, places filled from p_Args.
    std::string LoadString(std::int16_t p_StringID, const std::string& p_DefaultString, const ParamArray& p_Args);
    // As LoadString, as "(<id>) <text>" with each "\n" (backslash, n) made a line break; the fallback
    // text has neither.
    std::string FormatMsgText(std::int16_t p_StringID, const std::string& p_DefaultString, const ParamArray& p_Args);

protected:
    explicit LanguageTexts(std::string name) : FacadeFrame(std::move(name), Deferred{}) {}

    // Holds the component of that ProgID when it can be made by ProgID; otherwise keeps what is held.
    void tryHold(const std::string& progId) noexcept;

    std::shared_ptr<IResource> resource_;

private:
    // The held component's text, or the caller's default filled here; `member` names the location.
    std::string loaded(std::string_view member, std::int16_t id, const std::string& defaultText, const ParamArray& args,
                       bool numbered);
    // The default text with its places filled, or unchanged (Error filled) when a value has no text.
    std::string InsertParams(const std::string& text, const VariantList& wrapped);
};

}  // namespace kx::ui
