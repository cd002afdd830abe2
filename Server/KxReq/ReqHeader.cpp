/*
 * Describes the requisition header as one table of named, typed fields and hands it to the shared
 * record frame, which holds the values. The constructor and the dispatch table take the same
 * table, so a field added there can be both stored and called by name.
 */
#include "Server/KxReq/ReqHeader.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxReq/ReqTitle.h"

namespace kx::req {
namespace {

using utility::FieldSpec;
using utility::FieldType;

// Built during static initialisation, ahead of the registration further down in this file, so no
// other file's static initialiser may construct a ReqHeader.
const std::vector<FieldSpec> kFields = {
    {"BorgID", FieldType::Long},
    {"BorgName"},
    {"CreateDate", FieldType::Date},
    {"Justification"},
    {"LockUserID", FieldType::Long},
    {"LockGUID"},
    {"ReqGUID"},
    {"ReqID", FieldType::Long},
    {"ReqName"},
    {"ReqNum"},
    {"ReqStatusDate", FieldType::Date},
    {"ReqStatusDesc"},
    {"ReqStatusID", FieldType::Long},
    {"RequisitionerID", FieldType::Long},
    {"RequisitionerName"},
    {"SubmitDate", FieldType::Date},
    {"SubmitterID", FieldType::Long},
    {"SubmitterName"},
    {"UserDefined1"},
    {"UserDefined2"},
    {"UserDefined3"},
    {"UserDefined4"},
    {"UserDefined5"},
};

}  // namespace

ReqHeader::ReqHeader() : RecordFrame({"ReqHeader", std::string(kReqTitle)}, kFields) {}

const DispatchTable& ReqHeader::dispatchTable() const {
    static const DispatchTable table = Dispatch<ReqHeader>().extends(recordMembers(kFields)).build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.ReqHeader", ReqHeader);

}  // namespace kx::req
