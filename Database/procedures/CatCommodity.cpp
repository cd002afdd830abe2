// The commodity tree's procedures: one commodity's row, the path from the top level down to a
// commodity, and the flattened commodity filter's rebuild (its lock and its rows).
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr const char* kCommodityColumns =
    "c.CommodityID, c.ParentID, c.LNum, c.RNum, c.Alias, c.Description, c.IconLocation ";

// "Commodity_GetDesc": @CommodityID; the commodity's row.
void commodityGetDesc(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kCommodityColumns + "FROM Commodity c WHERE c.CommodityID = ?",
                    {call.arg(0)});
}

// "Commodity_GetPath": @CommodityID; the commodities from the top level down to it, itself last.
void commodityGetPath(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kCommodityColumns +
                        "FROM Commodity c, Commodity x WHERE x.CommodityID = ? AND c.LNum <= x.LNum AND "
                        "c.RNum >= x.RNum ORDER BY c.LNum",
                    {call.arg(0)});
}

// "Cat_CFI_lockFilter": holds the flattened filter's lock until the caller's transaction ends, so two
// rebuilds run one after the other.
void catCfiLockFilter(ado::ProcedureCall& call) { call.lockKey("CommodityFilter", 0); }

// "Cat_CFI_makeImplRow": @LNum, @RNum, @Include, @BorgID, @SupplierID, @Reserved, @Note; one range of the
// flattened filter. The last two are accepted and not used.
void catCfiMakeImplRow(ado::ProcedureCall& call) {
    call.execute("INSERT INTO Cat_CommFilterImpl (LNum, RNum, include, BorgID, SupplierID) VALUES (?, ?, ?, ?, ?)",
                 {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4)});
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Commodity_GetDesc",
     commodityGetDesc,
     {{"@CommodityID", ado::adInteger}},
     "One commodity's row",
     ado::ProcedureAccess::Reads},
    {"Commodity_GetPath",
     commodityGetPath,
     {{"@CommodityID", ado::adInteger}},
     "The commodities from the top level down to one commodity",
     ado::ProcedureAccess::Reads},
    {"Cat_CFI_lockFilter", catCfiLockFilter, {}, "Holds the commodity filter's rebuild lock for the transaction"},
    {"Cat_CFI_makeImplRow",
     catCfiMakeImplRow,
     {{"@LNum", ado::adInteger},
      {"@RNum", ado::adInteger},
      {"@Include", ado::adInteger},
      {"@BorgID", ado::adInteger},
      {"@SupplierID", ado::adInteger},
      {"@Reserved", ado::adInteger},
      {"@Note", ado::adVarWChar, ado::adParamInput, 50}},
     "Writes one range of the flattened commodity filter"},
});

}  // namespace kx::db
