#include "Platform/mail/NewMail.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"
#include "Platform/mail/MailErrors.h"
#include "Platform/mail/MailSettings.h"
#include "Platform/mail/PickupFolder.h"

namespace kx::mail {

KX_REGISTER_CLASS("CDONTS.NewMail", NewMail);

namespace {

bool given(const Variant& v) { return !v.isMissing() && !v.isEmpty(); }

}  // namespace

void NewMail::setImportance(int v) {
    if (v < MimeMessage::ImportanceLow || v > MimeMessage::ImportanceHigh) raiseVbError(vbErrInvalidCall);
    importance_ = v;
}

std::string NewMail::Value(const std::string& header) const {
    for (const auto& [name, value] : headers_)
        if (vb::EqualsText(name, header)) return value;
    return {};
}

void NewMail::setValue(const std::string& header, const std::string& value) {
    checkHeaderValue(header, "header name");
    checkHeaderValue(value, header);
    for (auto& [name, v] : headers_)
        if (vb::EqualsText(name, header)) {
            v = value;
            return;
        }
    headers_.emplace_back(header, value);
}

void NewMail::AttachFile(const std::string& source, const Variant& fileName, const Variant&) {
    checkHeaderValue(source, "attachment");
    const std::string name = given(fileName) ? vb::CStr(fileName) : std::string();
    checkHeaderValue(name, "attachment name");
    attachments_.emplace_back(source, name);
}

void NewMail::Send(const Variant& from, const Variant& to, const Variant& subject, const Variant& body,
                   const Variant& importance) {
    if (sent_) raiseError(mailErrInvalidParameter, "CDONTS.NewMail", "This mail has been sent already.");
    if (given(from)) from_ = vb::CStr(from);
    if (given(to)) to_ = vb::CStr(to);
    if (given(subject)) subject_ = vb::CStr(subject);
    if (given(body)) body_ = vb::CStr(body);
    if (given(importance)) setImportance(vb::CInt(importance));
    try {
        MimeMessage m;
        m.from = parseAddress(from_, "From");
        m.to = parseAddressList(to_, "To");
        m.cc = parseAddressList(cc_, "Cc");
        m.bcc = parseAddressList(bcc_, "Bcc");
        m.subject = subject_;
        m.body = body_;
        m.html = bodyFormat_ == 0;
        m.importance = importance_;
        for (const auto& [name, value] : headers_) {
            if (vb::EqualsText(name, "Reply-To")) m.replyTo = parseAddressList(value, "Reply-To");
            else m.headers.emplace_back(name, value);
        }
        if (!attachments_.empty()) {
            // The attachment folders are read from the settings only for a mail that has attachments.
            const AttachmentPolicy policy;
            for (const auto& [source, name] : attachments_) {
                MailAttachment a = policy.load(source);
                if (!name.empty()) a.fileName = name;
                m.attachments.push_back(std::move(a));
            }
        }
        pickupFile_ = PickupFolder::deliver(m).string();
        sent_ = true;
    } catch (const ComError& e) {
        logMailFailure("CDONTS.NewMail: the mail was not sent: " + e.description());
        raiseError(e.number(), "CDONTS.NewMail", e.description());
    }
}

const DispatchTable& NewMail::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<NewMail>()
            .prop("From", &NewMail::From, &NewMail::setFrom)
            .prop("To", &NewMail::To, &NewMail::setTo)
            .prop("Cc", &NewMail::Cc, &NewMail::setCc)
            .prop("Bcc", &NewMail::Bcc, &NewMail::setBcc)
            .prop("Subject", &NewMail::Subject, &NewMail::setSubject)
            .prop("Body", &NewMail::Body, &NewMail::setBody)
            .prop("Importance", &NewMail::Importance, &NewMail::setImportance)
            .prop("BodyFormat", &NewMail::BodyFormat, &NewMail::setBodyFormat)
            .prop("MailFormat", &NewMail::MailFormat, &NewMail::setMailFormat)
            .prop("Value", &NewMail::Value, &NewMail::setValue)
            .method("AttachFile", &NewMail::AttachFile, {Variant::missing(), Variant::missing()})
            .method(
                "Send", &NewMail::Send,
                {Variant::missing(), Variant::missing(), Variant::missing(), Variant::missing(), Variant::missing()})
            .get("PickupFile", &NewMail::PickupFile)
            .build();
    return table;
}

}  // namespace kx::mail
