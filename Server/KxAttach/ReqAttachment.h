// A requisition's attachment records, with the two questions the web tier asks of this class
// whatever the kind of document: whether a document has records, and the file name of a path.
#pragma once
#include <string>

#include "Server/KxAttach/DocumentAttachment.h"

namespace kx::attach {

class ReqAttachment : public DocumentAttachment<IReqAttachment, kReqAttachment> {
public:
    bool CheckAttachmentExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ID, std::int32_t InReq,
                              std::int32_t InReqItem, std::int32_t InPO, std::int32_t InPOItem,
                              const Variant& p_CustomData = Variant::missing()) override;
    // Cuts the text after the last "\"; a "/" is no separator. It checks no path: the result is no
    // safer a file name than its input. Errors reach the caller.
    std::string GetFileName(std::string& sInput, const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::attach
