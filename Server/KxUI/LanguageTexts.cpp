/*
 * Loads page texts from the held language component and falls back to the caller's default text
 * when that fails. Both public loaders go through one helper that differs only in the numbering.
 */
#include "Server/KxUI/LanguageTexts.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Places.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/VbString.h"

namespace kx::ui {

std::string LanguageTexts::LoadString(std::int16_t p_StringID, const std::string& p_DefaultString,
                                      const ParamArray& p_Args) {
    return loaded("LoadString", p_StringID, p_DefaultString, p_Args, false);
}

std::string LanguageTexts::FormatMsgText(std::int16_t p_StringID, const std::string& p_DefaultString,
                                         const ParamArray& p_Args) {
    return loaded("FormatMsgText", p_StringID, p_DefaultString, p_Args, true);
}

// The page's arguments travel as one array (the component unpacks one level), so an array the page
// passes as its only argument stays one value.
std::string LanguageTexts::loaded(std::string_view member, std::int16_t id, const std::string& defaultText,
                                  const ParamArray& args, bool numbered) {
    const VariantList wrapped{Variant(SafeArray::ofVariants(args.items))};
    // Set only once the component has returned, so an empty text from it still counts as its
    // answer and is not replaced by the default.
    bool answered = false;
    std::string text = run(member, [&] {
        std::string found = utility::required(resource_).LoadString(id, defaultText, ParamArray{wrapped});
        answered = true;
        // With id 12, the text Total becomes "(12) Total".
        if (!numbered) return found;
        return "(" + std::to_string(id) + ") " + vb::Replace(found, "\\n", "\r\n");
    });
    return answered ? text : InsertParams(defaultText, wrapped);
}

std::string LanguageTexts::InsertParams(const std::string& text, const VariantList& wrapped) {
    return run(
        "InsertParams", [&] { return fillPlaces(text, wrapped); }, text);
}

void LanguageTexts::tryHold(const std::string& progId) noexcept {
    // The assignment comes after both the creation and the interface query, so an exception in
    // either leaves the earlier component in place.
    utility::ignoringErrors([&] { resource_ = queryInterface<IResource>(createObject(progId)); });
}

}  // namespace kx::ui
