#include "Outside/KxAdminBusObj/AdminRecord.h"

#include "Outside/KxSecurity/TenantList.h"
#include "Outside/KxSecurity/TenantProcedure.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"

namespace kx::adminbusobj {

std::string AdminRecord::tenantDatabase() const {
    if (tenant_ < 0) raiseError(vbErrInvalidCall, "KxAdminBusObj03", "No tenant was set");
    return security::TenantList::connectionString(tenant_);
}

void AdminRecord::load(const std::string& database, const std::string& procedure, const VariantList& values) {
    const auto rows = security::runProcedure(database, procedure, values);
    if (rows->Eof()) raiseError(vbErrInvalidCall, "KxAdminBusObj03", "Nothing found by " + procedure);
    row_.clear();
    const auto fields = rows->Fields();
    for (std::int32_t i = 0; i < fields->Count(); ++i) {
        const auto field = fields->Item(Variant(i));
        row_[field->Name()] = rows->fieldValue(static_cast<std::size_t>(i));
    }
}

const Variant& AdminRecord::column(const char* name) const {
    const auto it = row_.find(name);
    if (it == row_.end()) raiseVbError(vbErrObjectNotSet, "KxAdminBusObj03");
    return it->second;
}

std::int32_t AdminRecord::number(const char* name) const {
    const Variant& value = column(name);
    return value.isNull() ? 0 : vb::CLng(value);
}

double AdminRecord::amount(const char* name) const {
    const Variant& value = column(name);
    return value.isNull() ? 0 : vb::CDbl(value);
}

std::string AdminRecord::text(const char* name) const {
    const Variant& value = column(name);
    return vb::NullToString(value);
}

}  // namespace kx::adminbusobj
