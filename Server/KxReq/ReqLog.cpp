/*
 * Gives a requisition's log entry its three untyped fields, using one table for both the stored
 * values and the members callable by name.
 */
#include "Server/KxReq/ReqLog.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxReq/ReqTitle.h"

namespace kx::req {
namespace {

const std::vector<utility::FieldSpec> kFields = {{"Category"}, {"Comment"}, {"Source"}};

}  // namespace

ReqLog::ReqLog() : RecordFrame({"ReqLog", std::string(kReqTitle)}, kFields) {}

const DispatchTable& ReqLog::dispatchTable() const {
    static const DispatchTable table = Dispatch<ReqLog>().extends(recordMembers(kFields)).build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.ReqLog", ReqLog);

}  // namespace kx::req
