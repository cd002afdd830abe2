// The commodity tree for the web tier: the visible children of a commodity (through the part search's
// statement), one commodity's row and its path (stored procedures), and the rebuild of the flattened
// commodity filters (CommodityImpl). Operations never raise: Success, Error and RecordCount tell.
#pragma once
#include <memory>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxCat03.h"

namespace kx::cat {

// The object holds the outcome of its latest call, so a caller reads Success, Error and
// RecordCount before making the next one.
class Commodity : public utility::ClassFrame, public ICommodity {
public:
    Commodity();

    // The operations work on the session passed to them as an argument and do not fall back on
    // this one.
    std::shared_ptr<IKxSession> KxSess() const override { return kxSess_; }
    void setKxSess(const std::shared_ptr<IKxSession>& value) override { kxSess_ = value; }
    bool DebugMode() const override { return debugMode_; }
    void setDebugMode(bool value) override { debugMode_ = value; }
    // Describes the latest read: 0 after a failure or when no recordset came back.
    // MakeCommodityImpls leaves it unchanged.
    std::int32_t RecordCount() const override { return recordCount_; }
    // Filled by GetChild and GetTopLevel, and only while DebugMode is on; GetDesc and GetPath do
    // not touch it.
    std::string LastQueryString() const override { return lastQueryString_; }

    // A null result can mean failure, so check Success before treating it as "no children". The
    // custom data argument has no effect here or in the other operations.
    std::shared_ptr<ado::Recordset> GetChild(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ParentID,
                                             std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                             bool p_CheckCommFilter = false, bool p_AlwaysReturnUnknownComm = false,
                                             std::int32_t p_borgID = 0,
                                             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetDesc(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_CommodityID,
                                            std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPath(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_CommID,
                                            std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                            const Variant& p_CustomData = Variant::missing()) override;
    // Takes no filter arguments: the commodity filter is always applied, unlike GetChild, where it
    // is off by default.
    std::shared_ptr<ado::Recordset> GetTopLevel(const std::shared_ptr<IKxSession>& p_Session,
                                                std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                                const Variant& p_CustomData = Variant::missing()) override;
    // True means that the new filter rows are committed; on false the rebuild is rolled back and
    // Error holds the cause.
    bool MakeCommodityImpls(const std::shared_ptr<IKxSession>& p_Session,
                            const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // One commodity's rows from a stored procedure that takes its id.
    std::shared_ptr<ado::Recordset> commodityRows(std::string_view member, const std::string& procedure,
                                                  const std::shared_ptr<IKxSession>& session, std::int32_t id,
                                                  std::int32_t cursorType, std::int32_t cursorLocation);

    std::shared_ptr<IKxSession> kxSess_;
    // Read at the time of a call, so it must be set before GetChild to capture the query.
    bool debugMode_ = false;
    std::int32_t recordCount_ = 0;
    std::string lastQueryString_;
};

}  // namespace kx::cat
