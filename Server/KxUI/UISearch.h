// The catalogue part pages' facade ("KxUI03.UISearch"): one part's detail row and its views, an amount
// in the organization's currency for the user's locale, and the page size of search results.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"
#include "Server/References/KxCat03.h"

namespace kx::ui {

class UISearch : public FacadeFrame {
public:
    UISearch() : FacadeFrame("UISearch") {}

    // The amount in the session's organization currency, never one the page names.
    std::string FormatCurrency(const std::shared_ptr<IKxSession>& p_objSession, Currency p_CurrencyValue,
                               const Variant& p_CustomData = Variant::missing());
    // The part's detail row into rsItemDetail (the session's language when p_sLangCode is empty). A
    // part the catalogue has no row for is False with Error untouched and rsItemDetail Nothing.
    bool GetPartDetail(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_iPartID, Variant& rsItemDetail,
                       const std::string& p_sLangCode = "", std::int32_t p_lDocBorgID = 0,
                       const Variant& p_CustomData = Variant::missing());
    // The part's attachments into rsItemViews, in p_sLangCode as given; none is False as above.
    bool GetPartViews(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_iPartID, Variant& rsItemViews,
                      const std::string& p_sLangCode = "", const Variant& p_CustomData = Variant::missing());
    // "Ordavia"/"Paging"/"Page Size", 10 without a row; a value that is not a number fails (0).
    std::int32_t GetSearchPageSize(const std::shared_ptr<IKxSession>& p_objSession,
                                   const Variant& p_CustomData = Variant::missing());

    const DispatchTable& dispatchTable() const override;

private:
    static bool answered(const IPartSearch& search, const std::shared_ptr<ado::Recordset>& rows);
};

}  // namespace kx::ui
