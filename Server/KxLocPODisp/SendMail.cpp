#include "Server/KxLocPODisp/SendMail.h"

#include <cstdio>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"
#include "Server/KxLocPODisp/GlobalSetting.h"

namespace kx::locpodisp {

namespace {

// Property tags of the CDO message.
constexpr int kSentRepresentingAddrType = 0x0064001E;
constexpr int kSentRepresentingEmail = 0x0065001E;
constexpr int kSentRepresentingEntryId = 0x00410102;
constexpr int kSentRepresentingName = 0x0042001E;
constexpr int kSentRepresentingSearchKey = 0x003B0102;
constexpr int kReplyRecipientNames = 0x0050001E;
constexpr int kReplyRecipientEntries = 0x004F0102;
constexpr int kSearchKey = 0x300B0102;

constexpr int kRecipientTo = 1, kRecipientCc = 2, kRecipientBcc = 3;

constexpr std::int32_t kLongestAttachmentList = 32766;  // positions are 16-bit

ObjectPtr objectOf(const Variant& v) { return v.rawObject(); }

// A recipient added by "SMTP:" address and resolved.
ObjectPtr addRecipient(const ObjectPtr& message, const std::string& address, int type) {
    const ObjectPtr recipients = objectOf(getProperty(message, "Recipients"));
    ObjectPtr r = objectOf(callMember(recipients, "Add", {Variant(), Variant("SMTP:" + address), Variant(type)}));
    callMember(r, "Resolve");
    return r;
}

void addField(const ObjectPtr& message, int tag, const Variant& value) {
    callMember(objectOf(getProperty(message, "Fields")), "Add", {Variant(tag), value});
}

// A 32-bit count, least significant byte first, as 8 hexadecimal digits.
std::string hexCount(std::size_t n) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", unsigned(n & 0xFF), unsigned((n >> 8) & 0xFF),
                  unsigned((n >> 16) & 0xFF), unsigned((n >> 24) & 0xFF));
    return hex;
}

// The sent-representing fields: the mail goes out on behalf of the sender address.
void sendOnBehalf(const ObjectPtr& message, const std::string& sender) {
    const ObjectPtr entry = objectOf(getProperty(addRecipient(message, sender, kRecipientTo), "AddressEntry"));
    addField(message, kSentRepresentingAddrType, getProperty(entry, "Type"));
    addField(message, kSentRepresentingEmail, getProperty(entry, "Address"));
    addField(message, kSentRepresentingEntryId, getProperty(entry, "ID"));
    addField(message, kSentRepresentingName, getProperty(entry, "Name"));
    addField(message, kSentRepresentingSearchKey,
             getProperty(objectOf(getProperty(entry, "Fields", {Variant(kSearchKey)})), "Value"));
    callMember(objectOf(getProperty(message, "Recipients")), "Delete");
}

// The reply-recipient fields: a one-entry list of the resolved address's entry id.
void setReplyTo(const ObjectPtr& message, const std::string& address) {
    const ObjectPtr r = addRecipient(message, address, kRecipientTo);
    const std::string id = vb::CStr(getProperty(r, "ID"));
    const Variant name = getProperty(r, "Name");
    callMember(r, "Delete");
    const std::string entry = hexCount(id.size() / 2) + id;
    addField(message, kReplyRecipientNames, name);
    addField(message, kReplyRecipientEntries, Variant("01000000" + hexCount(entry.size() / 2) + entry));
}

}  // namespace

SendMail::SendMail() : useCdonts_(GlobalSetting::GetUseCDONTS()) {}

namespace {

// What a failed mail names in the log: its receiver and the files it was to carry.
std::string mailSubject(const std::string& receiver, const std::string& attachFiles) {
    return "the mail to " + receiver + (attachFiles.empty() ? "" : " with " + attachFiles);
}

}  // namespace

std::vector<std::string> SendMail::attachmentPaths(const std::string& list) {
    if (vb::Len(list) > kLongestAttachmentList) raiseVbError(vbErrOverflow);
    std::vector<std::string> paths;
    std::size_t start = list.starts_with(';') ? 1 : 0;
    while (true) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (start >= end) break;
        paths.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

bool SendMail::Send(const std::string& senderAddress, const std::string& receiverAddress, const std::string& subject,
                    const std::string& content, const std::string& attachFiles, const std::string& replyToAddress) {
    return useCdonts_ ? SendByCDONTS(senderAddress, receiverAddress, subject, content, attachFiles, replyToAddress)
                      : SendByCDO(senderAddress, receiverAddress, subject, content, attachFiles, replyToAddress);
}

bool SendMail::SendByCDONTS(const std::string& senderAddress, const std::string& receiverAddress,
                            const std::string& subject, const std::string& content, const std::string& attachFiles,
                            const std::string& replyToAddress) {
    std::string step = "in create new CDONTS.NewMail.";
    const std::string what = mailSubject(receiverAddress, attachFiles);
    try {
        const ObjectPtr mail = createObject("CDONTS.NewMail");
        step = "in assign NewMail property.";
        letProperty(mail, "MailFormat", Variant(htmlContent_ ? 0 : 1));
        letProperty(mail, "BodyFormat", Variant(htmlContent_ ? 0 : 1));
        step = "in add attachments, cc, bcc and reply-to address.";
        if (!attachFiles.empty())
            for (const std::string& path : attachmentPaths(attachFiles))
                callMember(mail, "AttachFile", {Variant(path)});
        if (!cc_.empty()) letProperty(mail, "Cc", Variant(cc_));
        if (!bcc_.empty()) letProperty(mail, "Bcc", Variant(bcc_));
        if (!replyToAddress.empty()) letProperty(mail, "Value", Variant(replyToAddress), {Variant("Reply-To")});
        step = "in send mail.";
        callMember(mail, "Send",
                   {Variant(senderAddress), Variant(receiverAddress), Variant(subject), Variant(content),
                    Variant(importance_)});
        return true;
    } catch (const ComError& e) {
        GlobalSetting::LogError("SendMail:SendByCDONTS Error:", e.number(),
                                GlobalSetting::failure(step, what, e.description()));
        return false;
    }
}

bool SendMail::SendByCDO(const std::string& senderAddress, const std::string& receiverAddress,
                         const std::string& subject, const std::string& content, const std::string& attachFiles,
                         const std::string& replyToAddress) {
    std::string step = "in create MAPI.Session.";
    const Settings settings = GlobalSetting::current();
    std::string what = "the profile " + settings.mapiLogonProfile;
    try {
        const ObjectPtr session = createObject("MAPI.Session");
        step = "in Session.logon.";
        callMember(session, "Logon", {Variant(settings.mapiLogonProfile)});
        step = "in using Session object.";
        what = mailSubject(receiverAddress, attachFiles);
        const bool onBehalf = settings.useMapi == 2;
        const ObjectPtr messages = objectOf(getProperty(objectOf(getProperty(session, "Outbox")), "Messages"));
        const ObjectPtr message = objectOf(callMember(messages, "Add"));
        letProperty(message, "Subject", Variant(subject));
        if (onBehalf) sendOnBehalf(message, senderAddress);
        // The marker makes the message's body HTML; the mail layer sends it as a text/html part without it.
        letProperty(message, "Text", Variant(htmlContent_ ? "\\fromhtml1 " + content : content));
        if (!attachFiles.empty())
            for (const std::string& path : attachmentPaths(attachFiles)) {
                const ObjectPtr a = objectOf(callMember(objectOf(getProperty(message, "Attachments")), "Add"));
                letProperty(a, "Type", Variant(1));
                letProperty(a, "Position", Variant(0));
                letProperty(a, "Source", Variant(path));
            }
        callMember(message, "Update");
        addRecipient(message, receiverAddress, kRecipientTo);
        if (!cc_.empty()) addRecipient(message, cc_, kRecipientCc);
        if (!bcc_.empty()) addRecipient(message, bcc_, kRecipientBcc);
        const std::string replyTo = !replyToAddress.empty() || onBehalf ? replyToAddress : senderAddress;
        if (!replyTo.empty()) setReplyTo(message, replyTo);
        step = "in send mail.";
        callMember(message, "Send", {Variant::missing(), Variant(false)});
        callMember(session, "Logoff");
        return true;
    } catch (const ComError& e) {
        GlobalSetting::LogError("SendMail:SendByCDO Error:", e.number(),
                                GlobalSetting::failure(step, what, e.description()));
        return false;
    }
}

const DispatchTable& SendMail::dispatchTable() const {
    static const VariantList optionalTexts{Variant(""), Variant("")};
    static const DispatchTable table = Dispatch<SendMail>()
                                           .prop("HTMLContent", &SendMail::HTMLContent, &SendMail::setHTMLContent)
                                           .prop("Importance", &SendMail::Importance, &SendMail::setImportance)
                                           .prop("BccAddress", &SendMail::BccAddress, &SendMail::setBccAddress)
                                           .prop("CcAddress", &SendMail::CcAddress, &SendMail::setCcAddress)
                                           .prop("UseCDONTS", &SendMail::UseCDONTS, &SendMail::setUseCDONTS)
                                           .method("Send", &SendMail::Send, optionalTexts)
                                           .method("SendByCDONTS", &SendMail::SendByCDONTS, optionalTexts)
                                           .method("SendByCDO", &SendMail::SendByCDO, optionalTexts)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxLocPODisp.SendMail", SendMail);

}  // namespace kx::locpodisp
