// The currency table, and the currencies of the session's organization, where none is a failure:
// amounts cannot be shown in an organization's currencies without them.
#include "Server/KxCom/ReferenceFrame.h"

namespace kx::com {
namespace {

const ReferenceSpec kCurrencyCodes{.name = "CurrencyCodes",
                                   .fields = {{"CurrencyCode"}, {"CurrencyName"}, {"CurrencyDescription"}},
                                   .selectProcedure = "Currency_Sel",
                                   .listProcedure = "Currency_Lst",
                                   .hasClear = true,
                                   .entity = "Currency",
                                   .interfaceLocations = false,
                                   .clearLeavesSuccess = true};

}  // namespace

class CurrencyCodes final : public ReferenceRecord, public ICurrencyCodes {
public:
    CurrencyCodes() : ReferenceRecord(kCurrencyCodes) {}

    std::shared_ptr<ado::Recordset> GetListByBorg(const std::shared_ptr<IKxSession>& p_Session,
                                                  const Variant& = Variant::missing()) override {
        return runAt<Outcome::FailureOnly>(where("GetListByBorg"), [&] {
            auto data = dataFor(p_Session);
            auto rs = data->SqlExecSpRs("Currency_Lst_BORG", ParamArray{{Variant(p_Session->BorgID())}});
            setSuccess(data->Success());
            if (data->Success() && data->NoRows())
                raiseMessage(p_Session, 10200,
                             "Currency exchange rates are not setup for this Buying Organization.  Please contact "
                             "the System Administrator.");
            if (!data->Success()) recordFailureOf(located("GetListByBorg"), *data);
            setDirty(false);
            return rs;
        });
    }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table =
            Dispatch<CurrencyCodes>()
                .extends(membersOf(kCurrencyCodes))
                .method("GetListByBorg", &CurrencyCodes::GetListByBorg, {Variant::missing()})
                .build();
        return table;
    }
};
KX_REGISTER_CLASS("KxCom03.CurrencyCodes", CurrencyCodes);

}  // namespace kx::com
