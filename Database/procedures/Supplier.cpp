// The suppliers as the buying side sees them, with their addresses.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

constexpr const char* kSupplierQuery =
    "SELECT s.SupplierID, s.Name, s.AddressID, s.Minority, s.SmallBusiness, s.Description, s.ContactID, "
    "s.ShipMethodID, a.CompanyName1, a.CompanyName2, a.CompanyName3, a.Address1, a.Address2, a.Address3, "
    "a.Address4, a.Address5, a.City, a.StateOrProvince, a.PostalCode, a.CountryCode, a.LocaleID, a.Comments, "
    "s.Code FROM Supplier s LEFT JOIN Address a ON a.AddressID = s.AddressID ";

// "Supplier_Sel": @SupplierID. Its row, or none.
void supplierSel(ado::ProcedureCall& call) {
    call.returnRows(std::string(kSupplierQuery) + "WHERE s.SupplierID = ?", {call.arg(0)});
}

// "Supplier_Lst": every supplier, by name.
void supplierLst(ado::ProcedureCall& call) {
    call.returnRows(std::string(kSupplierQuery) + "ORDER BY s.Name, s.SupplierID");
}

// "Cat_BorgAccount_Sel_BorgID_Spl": @BorgID. The suppliers it buys from, by name.
void borgSuppliers(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT s.SupplierID, s.Name, s.Code, s.Description, bs.AccountNumber FROM BorgSupplier bs "
        "JOIN Supplier s ON s.SupplierID = bs.SupplierID WHERE bs.BorgID = ? ORDER BY s.Name, s.SupplierID",
        {call.arg(0)});
}

// "Cat_BorgAccount_Sel_CustName": @BorgID, @SupplierID. The name the organization's accounts at the
// supplier carry, the first account first.
void customerName(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT CustomerName FROM Cat_BorgAccount WHERE BorgID = ? AND SupplierID = ? "
        "ORDER BY SupplierAccountID",
        {call.arg(0), call.arg(1)});
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Supplier_Sel", supplierSel, {{"@SupplierID", ado::adInteger}}, "One supplier", ado::ProcedureAccess::Reads},
    {"Supplier_Lst", supplierLst, {}, "Every supplier", ado::ProcedureAccess::Reads},
    {"Cat_BorgAccount_Sel_BorgID_Spl",
     borgSuppliers,
     {{"@BorgID", ado::adInteger}},
     "The suppliers an organization buys from",
     ado::ProcedureAccess::Reads},
    {"Cat_BorgAccount_Sel_CustName",
     customerName,
     {{"@BorgID", ado::adInteger}, {"@SupplierID", ado::adInteger}},
     "The name an organization is known by at a supplier",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
