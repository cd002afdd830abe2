// The stored addresses that the address formatter reads, and the bill-to and ship-to points with
// their addresses and contacts.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

constexpr const char* kAddressColumns =
    "a.AddressID, a.CompanyName1, a.CompanyName2, a.CompanyName3, a.Address1, a.Address2, a.Address3, a.Address4, "
    "a.Address5, a.City, a.StateOrProvince, a.PostalCode, a.CountryCode, a.LocaleID, a.Comments";
constexpr const char* kContactColumns = "c.ContactName, c.ContactLocation, c.Telephone, c.Fax, c.Email";
constexpr const char* kPointColumns =
    "p.ContactID, p.AddressID, p.Notes, p.UserDefined1, p.UserDefined2, p.UserDefined3, p.UserDefined4, "
    "p.UserDefined5";

// "Address_Sel": @AddressID. Its row, or none.
void addressSel(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kAddressColumns + " FROM Address a WHERE a.AddressID = ?", {call.arg(0)});
}

// "Address_Lst": every address.
void addressLst(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kAddressColumns + " FROM Address a ORDER BY a.AddressID");
}

// A bill-to or ship-to point with its address and contact; `extra` names the point's own columns.
std::string pointQuery(const std::string& table, const std::string& extra, const std::string& where) {
    return "SELECT p." + table + "ID, " + kPointColumns + extra + ", " + kContactColumns + ", a.CompanyName1, " +
           "a.CompanyName2, a.CompanyName3, a.Address1, a.Address2, a.Address3, a.Address4, a.Address5, a.City, " +
           "a.StateOrProvince, a.PostalCode, a.CountryCode, a.LocaleID, p.Comments FROM " + table +
           " p LEFT JOIN Address a ON a.AddressID = p.AddressID LEFT JOIN Contact c ON c.ContactID = p.ContactID " +
           where;
}

const std::string kShipToColumns = ", p.AllTaxable, p.SalesTaxPct, p.FOB, p.Shipping";

// "BillTo_Sel" / "ShipTo_Sel": @BillToID / @ShipToID. Its row, or none.
void billToSel(ado::ProcedureCall& call) {
    call.returnRows(pointQuery("BillTo", "", "WHERE p.BillToID = ?"), {call.arg(0)});
}
void shipToSel(ado::ProcedureCall& call) {
    call.returnRows(pointQuery("ShipTo", kShipToColumns, "WHERE p.ShipToID = ?"), {call.arg(0)});
}

// "BillTo_Lst_BorgID" / "ShipTo_Lst_BorgID": @BorgID. Its points, by id.
void billToLst(ado::ProcedureCall& call) {
    call.returnRows(pointQuery("BillTo", "", "WHERE p.BorgID = ? ORDER BY p.BillToID"), {call.arg(0)});
}
void shipToLst(ado::ProcedureCall& call) {
    call.returnRows(pointQuery("ShipTo", kShipToColumns, "WHERE p.BorgID = ? ORDER BY p.ShipToID"), {call.arg(0)});
}

ado::ProcedureParameter id(const char* name) { return {name, ado::adInteger}; }

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Address_Sel", addressSel, {id("@AddressID")}, "One stored address", ado::ProcedureAccess::Reads},
    {"Address_Lst", addressLst, {}, "Every stored address", ado::ProcedureAccess::Reads},
    {"BillTo_Sel", billToSel, {id("@BillToID")}, "One bill-to point", ado::ProcedureAccess::Reads},
    {"BillTo_Lst_BorgID", billToLst, {id("@BorgID")}, "An organization's bill-to points", ado::ProcedureAccess::Reads},
    {"ShipTo_Sel", shipToSel, {id("@ShipToID")}, "One ship-to point", ado::ProcedureAccess::Reads},
    {"ShipTo_Lst_BorgID", shipToLst, {id("@BorgID")}, "An organization's ship-to points", ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
