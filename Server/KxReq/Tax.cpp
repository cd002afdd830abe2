#include "Server/KxReq/Tax.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/DisplayedSingle.h"
#include "Platform/com/Vb.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/Util.h"

namespace kx::req {

Tax::Tax() : ClassFrame({"Tax", std::string(kReqTitle)}) {}

bool Tax::CalcTax(const std::shared_ptr<IKxSession>&, const std::shared_ptr<IReqHeader>&,
                  const std::shared_ptr<IReqItem>& p_ReqItem, const Variant&) {
    return run("CalcTax", [&] {
        auto& item = utility::required(p_ReqItem);
        const bool taxable = vb::CBool(item.Property("Taxable"));
        // The rate as it shows: the single's binary error would reach the tax.
        const Decimal rate =
            Decimal::divide(displayedDecimal(vb::CSng(item.Property("SalesTaxPct"))), Decimal::fromInt64(100));
        const Decimal quantity = utility::Util::NullToDecimal(item.Property("OrderQty")).rawDecimal();
        const Decimal price = Decimal::fromCurrency(vb::CCur(item.Property("UnitPrice")).scaled);
        const Decimal amount = Decimal::multiply(
            Decimal::multiply(Decimal::multiply(Decimal::fromInt64(taxable ? 1 : 0), rate), quantity), price);
        const auto scaled = amount.toCurrency();
        if (!scaled) raiseVbError(vbErrOverflow);
        item.LetProperty("SalesTaxAmt", Variant(Currency{*scaled}));
        return true;
    });
}

const DispatchTable& Tax::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Tax>().extends(frameMembers()).method("CalcTax", &Tax::CalcTax, {Variant::missing()}).build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.Tax", Tax);

}  // namespace kx::req
