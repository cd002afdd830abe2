// "KxSF03.SFormReqItem": what the web tier's smart-form pages call. Each operation hands the work to
// a new SFormAccess and reports its failure in Error: a read returns nothing, a save False.
#pragma once
#include <memory>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxSF03.h"

namespace kx::sf {

// Declared only: the private helpers take it by reference, so users of this header need not see
// SFormAccess.h.
struct FormLines;

// ClassFrame brings the Error handling and the wrapper around each operation, ISFormReqItem the
// operations that callers see. The smart-form rules themselves lie in SFormAccess.
class SFormReqItem : public utility::ClassFrame, public ISFormReqItem {
public:
    SFormReqItem();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    // ID, ReqID and ReqLineNum can be set but not read back through the dispatch table; an
    // operation takes its document and line from its own arguments.
    void setID(std::int32_t value) override { id_ = value; }
    void setReqID(std::int32_t value) override { reqId_ = value; }
    void setReqLineNum(std::int32_t value) override { reqLineNum_ = value; }

    std::shared_ptr<ado::Recordset> GetDescription(const std::shared_ptr<IKxSession>& p_Session,
                                                   std::int32_t nSmartFormID,
                                                   const Variant& p_CustomData = Variant::missing()) override;
    // Null and empty differ: null means a failure with its reason in Error, a recordset already at
    // Eof means a line without values. Callers test for null first.
    std::shared_ptr<ado::Recordset> GetValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nReqID,
                                              std::int32_t nLineNum, std::int32_t nSmartFormID,
                                              const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetValuesFromPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nPOID,
                                                    std::int32_t nLineNum, std::int32_t nSmartFormID,
                                                    const Variant& p_CustomData = Variant::missing()) override;
    // arrNames and arrValues are paired by index, so the name at 1 goes with the value at 1
    // whatever the lower bounds are. The call replaces the whole set: names left out are removed
    // from the line.
    bool Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nReqID, std::int32_t nLineNum,
              std::int32_t nSmartFormID, const Variant& arrNames, const Variant& arrValues,
              const Variant& p_CustomData = Variant::missing()) override;
    bool SaveToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nPOID, std::int32_t nLineNum,
                  std::int32_t nSmartFormID, const Variant& arrNames, const Variant& arrValues,
                  const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // The recorded location of a member: "SFormReqITem::<member>", as the pages have always read it.
    static std::string at(std::string_view member);
    // Serves GetValues and GetValuesFromPO; lines decides which kind of document the number is
    // taken for.
    std::shared_ptr<ado::Recordset> values(const FormLines& lines, const std::shared_ptr<IKxSession>& session,
                                           std::int32_t document, std::int32_t line, std::int32_t form);
    bool save(const FormLines& lines, const std::shared_ptr<IKxSession>& session, std::int32_t document,
              std::int32_t line, std::int32_t form, const Variant& names, const Variant& values);

    std::int32_t id_ = 0, reqId_ = 0, reqLineNum_ = 0;
};

}  // namespace kx::sf
