/*
 * Runs one stored procedure per call, on a data access object made for that call and pointed at
 * the session's own connection string. A false result or an unset success flag is turned into a
 * raised error inside the run wrapper. AddNew settles the document check before it sets a
 * connection string, so a refused user never reaches the insert.
 */
#include "Server/KxReq/Templates.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/PrivilegeQuestion.h"

namespace kx::req {

Templates::Templates() : ClassFrame({"Templates", std::string(kReqTitle)}) {}

bool Templates::AddNew(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                       const std::string& p_TemplateName, std::int32_t p_ReqStatusID, const Variant&) {
    return run("AddNew", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        // The template copies the requisition: the user must be one who may read it.
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11254, "User does not have Requisition privilege.", location("AddNew")});
        // Unlike the check above, this one refuses nobody: a user without the privilege still
        // records the template, and the procedure is told false.
        const bool specialRequests = utility::holdsPrivilege(p_Session, {"res"});
        auto& session = utility::required(p_Session);
        data->setConnString(session.ConnectionString());
        // Values are passed by position. The organization comes before the user here, while the
        // list procedure takes user, status, organization, so the two argument lists cannot be
        // swapped or shared.
        if (!data->SqlExecSp("FavoriteTemplates_Ins",
                             {{Variant(p_ReqID), Variant(p_TemplateName), Variant(session.BorgID()),
                               Variant(session.UserID()), Variant(specialRequests), Variant(p_ReqStatusID)}}))
            utility::raiseFailureOf(*data);
        return true;
    });
}

std::shared_ptr<ado::Recordset> Templates::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                   std::int32_t p_ReqStatusID, const Variant&) {
    return run("GetList", [&] {
        const auto data = create<ICursorDataAccess>("KxUtility03.CursorDataAccess");
        auto& session = utility::required(p_Session);
        data->setConnString(session.ConnectionString());
        auto rows = data->SqlExecSpRs("FavoriteTemplates_Lst",
                                      {{Variant(session.UserID()), Variant(p_ReqStatusID), Variant(session.BorgID())}});
        // Failure is read from the data object's flag and not from the returned pointer, so the
        // test must come before the rows are handed out.
        if (!data->Success()) utility::raiseFailureOf(*data);
        return rows;
    });
}

const DispatchTable& Templates::dispatchTable() const {
    static const DispatchTable table = Dispatch<Templates>()
                                           .extends(frameMembers())
                                           .method("AddNew", &Templates::AddNew, {Variant::missing()})
                                           .method("GetList", &Templates::GetList, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.Templates", Templates);

}  // namespace kx::req
