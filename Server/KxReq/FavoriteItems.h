// The signed-in user's favourite catalogue parts. A favourite is only the pair (user, part base); the
// part's data is read from the catalogue's part search each time, in the currency of the user's
// organization and the user's language. The user is always the session's, never SysUserID.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class FavoriteItems : public utility::RecordFrame, public IFavoriteItems {
public:
    FavoriteItems();

    bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    void exec(const std::shared_ptr<IKxSession>& session, const std::string& procedure, std::int32_t partBaseId);
    // The catalogue's favourites of the session's user: one part base, or all of them (0).
    std::shared_ptr<ado::Recordset> search(const std::shared_ptr<IKxSession>& session, std::int32_t partBaseId,
                                           std::int32_t sortOrder, bool copySuccess);
    // A list without rows, with the columns of the catalogue's favourite rows.
    static std::shared_ptr<ado::Recordset> emptyList();
};

}  // namespace kx::req
