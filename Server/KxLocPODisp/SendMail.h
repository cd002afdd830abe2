// "KxLocPODisp.SendMail": one mail per call, text or HTML, with copy, blind-copy and reply-to addresses
// and file attachments, through "CDONTS.NewMail" (the pickup folder) or a "MAPI.Session" logon to a
// profile (SMTP). The workflow mail and the dispatch service send through it. It never raises: a failure
// is written to the event log with the step it reached, and the call answers False.
#pragma once
#include <string>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Server/References/KxLocPODisp.h"

namespace kx::locpodisp {

class SendMail : public virtual ISendMail {
public:
    SendMail();

    bool HTMLContent() const override { return htmlContent_; }
    void setHTMLContent(bool value) override { htmlContent_ = value; }
    std::int16_t Importance() const override { return importance_; }
    void setImportance(std::int16_t value) override { importance_ = value; }
    std::string BccAddress() const override { return bcc_; }
    void setBccAddress(const std::string& value) override { bcc_ = value; }
    std::string CcAddress() const override { return cc_; }
    void setCcAddress(const std::string& value) override { cc_ = value; }
    bool UseCDONTS() const override { return useCdonts_; }
    void setUseCDONTS(bool value) override { useCdonts_ = value; }

    bool Send(const std::string& senderAddress, const std::string& receiverAddress, const std::string& subject,
              const std::string& content, const std::string& attachFiles, const std::string& replyToAddress) override;
    bool SendByCDONTS(const std::string& senderAddress, const std::string& receiverAddress, const std::string& subject,
                      const std::string& content, const std::string& attachFiles,
                      const std::string& replyToAddress) override;
    bool SendByCDO(const std::string& senderAddress, const std::string& receiverAddress, const std::string& subject,
                   const std::string& content, const std::string& attachFiles,
                   const std::string& replyToAddress) override;

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "SendMail"; }

    // The paths of an attachment list: ";" separates, a leading ";" is passed over, an empty element (two
    // ";" in a row) ends the list. A list longer than 32,766 characters overflows (error 6).
    static std::vector<std::string> attachmentPaths(const std::string& list);

private:
    bool useCdonts_;
    std::int16_t importance_ = 1;
    bool htmlContent_ = false;
    std::string cc_, bcc_;
};

}  // namespace kx::locpodisp
