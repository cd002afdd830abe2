// The attachment facade of requisitions, orders and their lines ("KxUI03.UIAttach"). A page names the
// kind of document (p_lOption: 1 requisition, 2 requisition line, 3 order, 4 order line) and the facade
// hands the call to that kind's attachment class. It tests no outcome and never copies the attachment
// object's error: a refusal reaches the page as the member's answer alone, Error as it was. A kind
// outside 1 to 4 (or, for DeleteAll and GetAllAttachments, one that disagrees with the line number)
// calls nothing and is no failure.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Server/KxUI/FacadeFrame.h"
#include "Server/References/KxAttach03.h"

namespace kx::ui {

class UIAttach : public FacadeFrame {
public:
    UIAttach() : FacadeFrame("UIAttach") {}

    // The header kinds (1, 3) take no line number.
    bool AddNew(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t ID, std::int32_t LineNumber,
                const std::string& AttachmentName, const std::string& AttachmentNameUnique, const std::string& Purpose,
                bool SendtoSupplier, std::int32_t p_lOption, Variant& p_CustomData);
    // Always the requisition class's question, whatever the document.
    bool CheckAttachmentExist(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_DocID, std::int32_t InReq,
                              std::int32_t InReqItem, std::int32_t InPO, std::int32_t InPOItem, Variant& p_CustomData);
    bool CheckAttachmentNameExist(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t ID,
                                  std::int32_t LineNumber, const std::string& AttachmentName, std::int32_t p_lOption,
                                  Variant& p_CustomData);
    // The line number decides which id the attachment id is, before the kind is looked at: with line 0
    // it is the header's and a line kind deletes with line 0 and id 0; otherwise it is the line's and a
    // header kind deletes with id 0. The call is made in both cases.
    bool Delete(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lID, std::int32_t LineNumber,
                std::int32_t p_lAttachmentID, std::int32_t p_lOption, Variant& p_CustomData);
    bool DeleteAll(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lID, std::int32_t p_LineNumber,
                   std::int32_t p_lOption, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetAllAttachments(const std::shared_ptr<IKxSession>& p_objSession,
                                                      std::int32_t p_lID, std::int32_t p_LineNumber,
                                                      std::int32_t p_lOption, Variant& p_CustomData);
    // p_lAttachmentID is read, never written back.
    std::shared_ptr<ado::Recordset> GetAttachments(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lID,
                                                   std::int32_t& p_lAttachmentID, std::int32_t p_lOption,
                                                   Variant& p_CustomData);
    // The text after the last "\" (the requisition class's cut); a text the class cannot take (longer
    // than 32767 characters) is recorded and gives "".
    std::string GetFileName(std::string& sInput, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lOption,
                                            Variant& p_CustomData);
    bool Update(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t ID, std::int32_t AttachmentID,
                const std::string& Purpose, bool SendtoSupplier, std::int32_t p_lOption, Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

private:
    // The attachment object of one call, through its kind's interface: one of the two is set.
    struct Records {
        std::shared_ptr<IDocumentAttachment> document;
        std::shared_ptr<ILineAttachment> line;
    };
    Records recordsOf(std::int32_t option);

    // Nothing called and the failure value when the kind is not chosen; otherwise the call on the kind's
    // object, its answer handed on untested.
    template <class R, class OnDocument, class OnLine>
    R routed(std::string_view member, std::int32_t option, bool chosen, OnDocument&& onDocument, OnLine&& onLine) {
        if (!chosen) return R{};
        return run(member, [&]() -> R {
            const Records records = recordsOf(option);
            return records.line ? onLine(*records.line) : onDocument(*records.document);
        });
    }
};

}  // namespace kx::ui
