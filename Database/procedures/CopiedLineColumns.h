// The columns a copied requisition line takes over as they are: a copy and a template alike.
#pragma once

namespace kx::db {

inline constexpr const char* kCopiedLineColumns =
    "AdHocFlag, PartID, PartDesc, BuyerPartNum, SupplierID, SupplierPartNum, SupplierPartNumExt, MfrID, MfrName, "
    "UOMID, CommodityID, CommodityAlias, OrderQty, UnitPrice, Taxable, SalesTaxPct, SalesTaxAmt, ActualPrice, "
    "CurrencyCode, PaymentMethodID, DeliverByDate, BillToID, BillToContactName, BillToContactLocation, "
    "BillToTelephone, BillToFax, BillToEmail, ShipToID, ShipToContactName, ShipToContactLocation, ShipToTelephone, "
    "ShipToFax, ShipToEmail, ShipMethodID, ShipFOB, ShipInstructions, SpecialInstructions, AssetMgtID, "
    "AssetProfileID, CapFlag, UserDefined1, UserDefined2, SmartFormID, CostCenterID";

}  // namespace kx::db
