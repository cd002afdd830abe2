// Attachment records of documents as the requisition library asks about them: whether a stored file
// is attached to anything.
#include <string>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// "ReqPO_Attach_Exist": @FileName, @InReq, @InReqItem, @InDoc, @InDocItem. One row whose first column
// is 1 when a record of the kinds asked for (requisitions, their lines, orders, their lines) names the
// file as it is stored (AttachmentNameUnique, compared exactly), else 0. No kind asked: 0.
void attachExist(ado::ProcedureCall& call) {
    static const char* const kTables[] = {"ReqAttachment", "ReqItemAttachment", "POAttachment", "POItemAttachment"};
    std::string found;
    VariantList values;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!vb::CBool(call.arg(i + 1))) continue;
        found += std::string(found.empty() ? "" : " OR ") + "EXISTS (SELECT 1 FROM " + kTables[i] +
                 " WHERE AttachmentNameUnique = ?)";
        values.push_back(Variant(vb::CStr(call.arg(0))));
    }
    if (found.empty()) found = "1 = 0";
    call.returnRows("SELECT CASE WHEN " + found + " THEN 1 ELSE 0 END AS AttachmentExists", values,
                    {{"AttachmentExists", ado::adInteger}});
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ReqPO_Attach_Exist",
     attachExist,
     {{"@FileName", ado::adVarWChar, ado::adParamInput, 255},
      {"@InReq", ado::adBoolean},
      {"@InReqItem", ado::adBoolean},
      {"@InDoc", ado::adBoolean},
      {"@InDocItem", ado::adBoolean}},
     "Whether a stored file is attached to a document or line",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
