// The reconciliation page's alternates as the part search lists them, for the facade tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"

namespace kx::test {

// Row i is part "ALT-i" of the supplier at i dollars (the fixture orders' currency) in commodity 40 + i; PartID is
// text here, so a test can hold one that is no number.
inline std::shared_ptr<ado::Recordset> alternateParts(std::int32_t rows, std::int32_t supplier) {
    auto rs = std::make_shared<ado::Recordset>();
    for (const char* name : {"BuyerPartNum", "CommodityName", "ActualCurrencyCode", "MfrName", "ShortDesc",
                             "SupplierPartNum", "SupplierPartNumExt", "UnitOfMeasure", "PartID"})
        rs->Fields()->Append(name, ado::adVarWChar, 50, ado::adFldIsNullable);
    for (const char* name : {"CommodityID", "SupplierID"})
        rs->Fields()->Append(name, ado::adInteger, 0, ado::adFldIsNullable);
    rs->Fields()->Append("ActualUnitPrice", ado::adCurrency, 0, ado::adFldIsNullable);
    rs->Fields()->Append("Taxable", ado::adBoolean, 0, ado::adFldIsNullable);
    rs->Open();
    for (std::int32_t i = 1; i <= rows; ++i) {
        const std::string n = std::to_string(i);
        rs->AddNew();
        const std::vector<std::pair<const char*, Variant>> values = {
            {"BuyerPartNum", Variant("B-" + n)},
            {"CommodityName", Variant("Commodity " + n)},
            {"ActualCurrencyCode", Variant("USD")},
            {"MfrName", Variant("Maker " + n)},
            {"ShortDesc", Variant("Alternate " + n)},
            {"SupplierPartNum", Variant("ALT-" + n)},
            {"SupplierPartNumExt", Variant("X" + n)},
            {"UnitOfMeasure", Variant("BX")},
            {"PartID", Variant(std::to_string(900 + i))},
            {"CommodityID", Variant(40 + i)},
            {"SupplierID", Variant(supplier)},
            {"ActualUnitPrice", Variant(Currency{i * 10000LL})},
            {"Taxable", Variant(false)}};
        for (const auto& [name, value] : values) rs->setCollect(Variant(name), value);
        rs->Update();
    }
    rs->MoveFirst();
    return rs;
}

}  // namespace kx::test
