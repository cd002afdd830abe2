// A recording stand-in for the workflow mail, for the engine's tests (registered by them in place of
// "KxWF03.EmailNotifier"): it decides, as the notifier does, whether a call yields a mail (the step's
// notification switches), and keeps each mail that would be sent in an out-box of this process instead
// of sending it. It runs no passes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

class EmailRecorder : public utility::ClassFrame, public IEmailNotifier {
public:
    // One mail that would have been sent.
    struct Mail {
        std::int32_t reqId = 0;
        std::int32_t seqNum = 0;
        std::int32_t sendToWho = 0;
        std::int16_t message = 0;
        std::int32_t userId = 0;
        std::int32_t borgId = 0;
        std::string comment;
    };

    EmailRecorder();

    bool EmailNotifier(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                       std::int32_t SendToWho, std::int16_t p_iMessageNum, std::int32_t p_lUserID,
                       std::int32_t p_lBorgID, const std::string& p_sComment,
                       const Variant& p_CustomData = Variant::missing()) override;
    bool EmailNotification(const Variant& p_CustomData = Variant::missing()) override;
    bool EscalationAndEmail(const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<Collection> GetEBOList(std::int32_t p_ListType,
                                           const Variant& p_CustomData = Variant::missing()) override;
    // The out-box as script callers read it: the number of mails, and one mail as text
    // ("12815 to 2 for 501/1 user 0/0"), from 1.
    std::int32_t SentCount() const;
    std::string SentMail(std::int32_t index) const;

    static std::vector<Mail> sent();
    static void clearSent();

    const DispatchTable& dispatchTable() const override;

private:
    // Whether the step's switches let the mail go out.
    bool wanted(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                std::int32_t sendToWho, std::int16_t message);
};

}  // namespace kx::wf
