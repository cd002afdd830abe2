/*
 * Forwards each attachment call to a business class chosen by the document kind the page passes.
 * Most members go through routed(), which checks the kind, makes the object inside run() and calls
 * one of two lambdas: one for the header interface, one for the line interface.
 * CheckAttachmentExist and GetFileName take no kind and go straight to the requisition class. The
 * business object is made anew for each call, so nothing is carried from one call to the next.
 */
#include "Server/KxUI/UIAttach.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"

namespace kx::ui {
namespace {

constexpr const char* kRequisition = "KxAttach03.ReqAttachment";

// The gate of most routed members. It has to hold before recordsOf is reached, because that method
// does not refuse an unknown number.
bool isKind(std::int32_t option) { return option >= 1 && option <= 4; }
bool isLineKind(std::int32_t option) { return option == 2 || option == 4; }
// DeleteAll and GetAllAttachments: a header kind with line 0, a line kind with any other line.
bool agrees(std::int32_t option, std::int32_t lineNumber) {
    return isKind(option) && isLineKind(option) == (lineNumber != 0);
}

}  // namespace

// Sets one pointer and leaves the other null, and routed() picks the lambda by testing the line
// pointer. The default branch stands for kind 4; other numbers do not get here because routed()
// returns first when the kind is not chosen.
UIAttach::Records UIAttach::recordsOf(std::int32_t option) {
    switch (option) {
        case 1: return {create<IReqAttachment>(kRequisition), nullptr};
        case 2: return {nullptr, create<IReqItemAttachment>("KxAttach03.ReqItemAttachment")};
        case 3: return {create<IPOAttachment>("KxAttach03.POAttachment"), nullptr};
        default: return {nullptr, create<IPOItemAttachment>("KxAttach03.POItemAttachment")};
    }
}

bool UIAttach::AddNew(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t ID, std::int32_t LineNumber,
                      const std::string& AttachmentName, const std::string& AttachmentNameUnique,
                      const std::string& Purpose, bool SendtoSupplier, std::int32_t p_lOption, Variant& p_CustomData) {
    return routed<bool>(
        "AddNew", p_lOption, isKind(p_lOption),
        [&](IDocumentAttachment& records) {
            return records.AddNew(p_objSession, ID, AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier,
                                  p_CustomData);
        },
        [&](ILineAttachment& records) {
            return records.AddNew(p_objSession, ID, LineNumber, AttachmentName, AttachmentNameUnique, Purpose,
                                  SendtoSupplier, p_CustomData);
        });
}

bool UIAttach::CheckAttachmentExist(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_DocID,
                                    std::int32_t InReq, std::int32_t InReqItem, std::int32_t InPO,
                                    std::int32_t InPOItem, Variant& p_CustomData) {
    // There is no kind to choose, so the call skips routed() and uses run() directly. An exception
    // gives False.
    return run("CheckAttachmentExist", [&] {
        return create<IReqAttachment>(kRequisition)
            ->CheckAttachmentExist(p_objSession, p_DocID, InReq, InReqItem, InPO, InPOItem, p_CustomData);
    });
}

bool UIAttach::CheckAttachmentNameExist(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t ID,
                                        std::int32_t LineNumber, const std::string& AttachmentName,
                                        std::int32_t p_lOption, Variant& p_CustomData) {
    return routed<bool>(
        "CheckAttachmentNameExist", p_lOption, isKind(p_lOption),
        [&](IDocumentAttachment& records) {
            return records.CheckAttachmentNameExist(p_objSession, ID, AttachmentName, p_CustomData);
        },
        [&](ILineAttachment& records) {
            return records.CheckAttachmentNameExist(p_objSession, ID, LineNumber, AttachmentName, p_CustomData);
        });
}

bool UIAttach::Delete(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lID, std::int32_t LineNumber,
                      std::int32_t p_lAttachmentID, std::int32_t p_lOption, Variant& p_CustomData) {
    const std::int32_t headerAttachment = LineNumber == 0 ? p_lAttachmentID : 0;
    const std::int32_t lineAttachment = LineNumber == 0 ? 0 : p_lAttachmentID;
    return routed<bool>(
        "Delete", p_lOption, isKind(p_lOption),
        [&](IDocumentAttachment& records) {
            return records.Delete(p_objSession, p_lID, headerAttachment, p_CustomData);
        },
        [&](ILineAttachment& records) {
            return records.Delete(p_objSession, p_lID, LineNumber, lineAttachment, p_CustomData);
        });
}

bool UIAttach::DeleteAll(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lID, std::int32_t p_LineNumber,
                         std::int32_t p_lOption, Variant& p_CustomData) {
    return routed<bool>(
        "DeleteAll", p_lOption, agrees(p_lOption, p_LineNumber),
        [&](IDocumentAttachment& records) { return records.DeleteAll(p_objSession, p_lID, p_CustomData); },
        [&](ILineAttachment& records) { return records.DeleteAll(p_objSession, p_lID, p_LineNumber, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UIAttach::GetAllAttachments(const std::shared_ptr<IKxSession>& p_objSession,
                                                            std::int32_t p_lID, std::int32_t p_LineNumber,
                                                            std::int32_t p_lOption, Variant& p_CustomData) {
    // The gate is the same as in DeleteAll; a kind and line that disagree give a null recordset
    // without an error.
    return routed<std::shared_ptr<ado::Recordset>>(
        "GetAllAttachments", p_lOption, agrees(p_lOption, p_LineNumber),
        [&](IDocumentAttachment& records) { return records.GetAllAttachments(p_objSession, p_lID, p_CustomData); },
        [&](ILineAttachment& records) {
            return records.GetAllAttachments(p_objSession, p_lID, p_LineNumber, p_CustomData);
        });
}

std::shared_ptr<ado::Recordset> UIAttach::GetAttachments(const std::shared_ptr<IKxSession>& p_objSession,
                                                         std::int32_t p_lID, std::int32_t& p_lAttachmentID,
                                                         std::int32_t p_lOption, Variant& p_CustomData) {
    // The business object gets this constant copy, which is how the page's by-reference argument
    // stays unchanged.
    const std::int32_t attachment = p_lAttachmentID;
    // One generic lambda serves both interfaces because the call takes the same arguments on each
    // and has no line number. Members whose line version needs the number have to pass two
    // lambdas.
    const auto one = [&](auto& records) {
        return records.GetAttachments(p_objSession, p_lID, attachment, p_CustomData);
    };
    return routed<std::shared_ptr<ado::Recordset>>("GetAttachments", p_lOption, isKind(p_lOption), one, one);
}

std::string UIAttach::GetFileName(std::string& sInput, Variant& p_CustomData) {
    return run("GetFileName", [&] { return create<IReqAttachment>(kRequisition)->GetFileName(sInput, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UIAttach::GetList(const std::shared_ptr<IKxSession>& p_objSession,
                                                  std::int32_t p_lOption, Variant& p_CustomData) {
    // The arguments are the same for headers and lines, so this lambda too is passed for both.
    const auto list = [&](auto& records) { return records.GetList(p_objSession, p_CustomData); };
    return routed<std::shared_ptr<ado::Recordset>>("GetList", p_lOption, isKind(p_lOption), list, list);
}

bool UIAttach::Update(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t ID, std::int32_t AttachmentID,
                      const std::string& Purpose, bool SendtoSupplier, std::int32_t p_lOption, Variant& p_CustomData) {
    // No line number is among the arguments, so for a line kind the attachment is named by ID and
    // AttachmentID alone.
    const auto update = [&](auto& records) {
        return records.Update(p_objSession, ID, AttachmentID, Purpose, SendtoSupplier, p_CustomData);
    };
    return routed<bool>("Update", p_lOption, isKind(p_lOption), update, update);
}

const DispatchTable& UIAttach::dispatchTable() const {
    // The default for a trailing p_CustomData that a late-bound caller leaves out. The table
    // itself is built once, at the first call, and then shared by all objects of the class.
    const VariantList custom{Variant::missing()};
    static const DispatchTable table =
        Dispatch<UIAttach>()
            .extends(facadeMembers())
            .method("AddNew", &UIAttach::AddNew, custom)
            .method("CheckAttachmentExist", &UIAttach::CheckAttachmentExist, custom)
            .method("CheckAttachmentNameExist", &UIAttach::CheckAttachmentNameExist, custom)
            .method("Delete", &UIAttach::Delete, custom)
            .method("DeleteAll", &UIAttach::DeleteAll, custom)
            .method("GetAllAttachments", &UIAttach::GetAllAttachments, custom)
            .method("GetAttachments", &UIAttach::GetAttachments, custom)
            .method("GetFileName", &UIAttach::GetFileName, custom)
            .method("GetList", &UIAttach::GetList, custom)
            .method("Update", &UIAttach::Update, custom)
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UIAttach", UIAttach);

}  // namespace kx::ui
