/*
 * Reads a line's taxable flag, rate, quantity and unit price from its properties and writes the
 * tax back into that same item. Nothing is stored here, so keeping the amount is left to the
 * caller. The dispatch table offers the method by name to callers that hold only the registered
 * class.
 */
#include "Server/KxReq/Tax.h"

#include "Database/procedures/TaxColumn.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Vb.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/Util.h"

namespace kx::req {

Tax::Tax() : ClassFrame({"Tax", std::string(kReqTitle)}) {}

bool Tax::CalcTax(const std::shared_ptr<IKxSession>&, const std::shared_ptr<IReqHeader>&,
                  const std::shared_ptr<IReqItem>& p_ReqItem, const Variant&) {
    return run("CalcTax", [&] {
        auto& item = utility::required(p_ReqItem);
        // This and the next three conversions run before the taxable choice, so a value that
        // cannot be converted fails the call even for a line that owes nothing.
        const bool taxable = vb::CBool(item.Property("Taxable"));
        const float rate = vb::CSng(item.Property("SalesTaxPct"));
        const Decimal quantity = utility::Util::NullToDecimal(item.Property("OrderQty")).rawDecimal();
        // The price goes over as the Currency's scaled integer, so no binary rounding enters it.
        const Decimal price = Decimal::fromCurrency(vb::CCur(item.Property("UnitPrice")).scaled);
        // A line that is not taxable owes nothing, whatever its rate.
        const Currency amount = taxable ? db::lineTax(rate, quantity, price) : Currency{};
        item.LetProperty("SalesTaxAmt", Variant(amount));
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
