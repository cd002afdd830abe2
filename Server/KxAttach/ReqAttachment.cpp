/*
 * Adds two questions to the requisition's attachment class and registers it for creation by name.
 * One asks whether an id has attachments among the chosen kinds, after checking read access for
 * each; the other cuts a path down to its file name. Both join the shared members in one dispatch
 * table.
 */
#include "Server/KxAttach/ReqAttachment.h"

#include <utility>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"

namespace kx::attach {

bool ReqAttachment::CheckAttachmentExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ID,
                                         std::int32_t InReq, std::int32_t InReqItem, std::int32_t InPO,
                                         std::int32_t InPOItem, const Variant&) {
    return run<Outcome::Untouched>("CheckAttachmentExist", [&] {
        // The id may name a requisition or an order: each kind asked for is a read of that kind's records.
        const std::pair<const AttachmentKind*, std::int32_t> asked[] = {{&kReqAttachment, InReq},
                                                                        {&kReqItemAttachment, InReqItem},
                                                                        {&kPOAttachment, InPO},
                                                                        {&kPOItemAttachment, InPOItem}};
        // Any nonzero flag selects its kind, so 1 and -1 act alike. With InReq and InPO set, two
        // questions are asked in that order, and a refusal of either stops the call before the
        // procedure runs.
        for (const auto& [kind, flag] : asked)
            if (flag != 0) requireRead(p_Session, *kind, p_ID, "CheckAttachmentExist");
        // The flags are passed on as given, and the trailing 16-bit 0 is the slot in which the
        // answer comes back.
        ParamArray values{{Variant(p_ID), Variant(InReq), Variant(InReqItem), Variant(InPO), Variant(InPOItem),
                           Variant(std::int16_t{0})}};
        const auto data = dataFor(p_Session);
        const bool ran = data->SqlExecSpOut("Attachment_Chk_DocID", values);
        setDirty(false);
        if (!ran) recordFailureOf("CheckAttachmentExist", *data);
        return ran && vb::CLng(values.items.back()) == 1;
    });
}

std::string ReqAttachment::GetFileName(std::string& sInput, const Variant&) {
    if (sInput.empty()) return "";
    // The length is taken as a 16-bit number, as the callers' run-time did.
    if (vb::Len(sInput) > 32767) raiseVbError(vbErrOverflow);
    // Only the backslash separates: "docs\quote.pdf" gives "quote.pdf", a name without one is
    // returned whole, and a path ending in one gives an empty string.
    const auto slash = sInput.rfind('\\');
    return slash == std::string::npos ? sInput : sInput.substr(slash + 1);
}

const DispatchTable& ReqAttachment::dispatchTable() const {
    static const DispatchTable table = [] {
        const Variant missing = Variant::missing();
        auto shared = members<ReqAttachment>();
        // The shared table is a modifiable copy made for this class, so merging leaves the base
        // template's own table unchanged.
        shared.merge(Dispatch<ReqAttachment>()
                         .method("CheckAttachmentExist", &ReqAttachment::CheckAttachmentExist, {missing})
                         .method("GetFileName", &ReqAttachment::GetFileName, {missing})
                         .build());
        return shared;
    }();
    return table;
}

KX_REGISTER_CLASS("KxAttach03.ReqAttachment", ReqAttachment);

}  // namespace kx::attach
