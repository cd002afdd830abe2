/*
 * Serves the catalogue part pages by creating the catalogue, locale or settings object a call
 * needs and reshaping its answer. The two part reads put the recordset in the caller's Variant and
 * let answered decide between True, False and a raised failure. Formatting takes locale and
 * currency from the session, and the page size falls back to a fixed number. No result is cached,
 * so a repeated call asks again.
 */
#include "Server/KxUI/UISearch.h"

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxCat03.h"

namespace kx::ui {
// The catalogue answers a part without rows with no recordset and Success True: the page's empty
// answer, as a recordset without rows is. No recordset with Success False is the catalogue's failure.
bool UISearch::answered(const IPartSearch& search, const std::shared_ptr<ado::Recordset>& rows) {
    // Success is consulted only when there is no recordset. No recordset with Success True gives
    // False, no recordset with Success False raises, and a recordset holding one row gives True.
    if (!rows && !search.Success()) raiseBusinessFailure(search);
    return !ado::holdsNoRow(rows);
}

std::string UISearch::FormatCurrency(const std::shared_ptr<IKxSession>& p_objSession, Currency p_CurrencyValue,
                                     const Variant&) {
    return run("FormatCurrency", [&] {
        // A missing session fails here, before the formatter is created.
        IKxSession& session = utility::required(p_objSession);
        const auto formatter = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
        return formatter->FormatCurrency(session.LocaleID(), session.BorgCurrencyCode(),
                                         vb::CDbl(Variant(p_CurrencyValue)));
    });
}

bool UISearch::GetPartDetail(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_iPartID,
                             Variant& rsItemDetail, const std::string& p_sLangCode, std::int32_t p_lDocBorgID,
                             const Variant& p_CustomData) {
    return run("GetPartDetail", [&] {
        IKxSession& session = utility::required(p_objSession);
        // The fallback is decided here, so the catalogue gets the session's language for an empty
        // code. GetPartViews has no such step and hands an empty code on.
        const std::string language = p_sLangCode.empty() ? session.LanguageCode() : p_sLangCode;
        const auto search = create<IPartSearch>("KxCat03.PartSearch");
        const auto rows = search->GetPartDetail(p_objSession, p_iPartID, "", "", session.BorgCurrencyCode(), language,
                                                ado::adOpenForwardOnly, ado::adUseClient, p_lDocBorgID, p_CustomData);
        // Stored before the answer is judged, so even when answered raises, the caller's Variant
        // no longer holds a recordset from an earlier call.
        rsItemDetail = Variant(rows);
        return answered(*search, rows);
    });
}

bool UISearch::GetPartViews(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_iPartID,
                            Variant& rsItemViews, const std::string& p_sLangCode, const Variant& p_CustomData) {
    return run("GetPartViews", [&] {
        const auto search = create<IPartSearch>("KxCat03.PartSearch");
        const auto rows = search->ListPartAttachments(p_objSession, p_iPartID, p_sLangCode, ado::adOpenStatic,
                                                      ado::adUseClient, p_CustomData);
        rsItemViews = Variant(rows);
        return answered(*search, rows);
    });
}

std::int32_t UISearch::GetSearchPageSize(const std::shared_ptr<IKxSession>& p_objSession, const Variant& p_CustomData) {
    return run("GetSearchPageSize", [&] {
        const auto config = create<IAppIni>("KxUtility03.AppIni");
        // Any False from GetData ends in 10, so the caller cannot tell a default from a stored 10.
        if (!config->GetData(p_objSession, "Page Size", "Paging", "Ordavia", p_CustomData)) return 10;
        return vb::CLng(Variant(config->Value()));
    });
}

const DispatchTable& UISearch::dispatchTable() const {
    // The listed values fill the trailing parameters a caller by name omits, in order: for
    // GetPartDetail an empty language, 0 for p_lDocBorgID and no custom data. They repeat the
    // defaults in the class declaration, so change both together.
    static const DispatchTable table =
        Dispatch<UISearch>()
            .extends(facadeMembers())
            .method("FormatCurrency", &UISearch::FormatCurrency, {Variant::missing()})
            .method("GetPartDetail", &UISearch::GetPartDetail, {Variant(""), Variant(0), Variant::missing()})
            .method("GetPartViews", &UISearch::GetPartViews, {Variant(""), Variant::missing()})
            .method("GetSearchPageSize", &UISearch::GetSearchPageSize, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UISearch", UISearch);

}  // namespace kx::ui
