#include "Platform/mail/MailSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Platform/mail/MailErrors.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"

namespace kx::mail {

namespace fs = std::filesystem;

namespace {

const char* const kSource = "Mail";

[[noreturn]] void logonFailed(const std::string& why) { raiseError(mailErrLogonFailed, kSource, why); }

bool isLoopback(std::string_view host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

}  // namespace

fs::path SmtpProfile::file() { return win::InstallRoot::mailDirectory() / "profiles.ini"; }

SmtpProfile SmtpProfile::load(std::string_view name) {
    const fs::path path = file();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) logonFailed("There is no mail profile file.");
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        logonFailed("The mail profile file must belong to this user and be readable by it only.");

    const win::ProfileFile profiles(path.string());
    const std::string quoted = "\"" + std::string(name) + "\"";
    bool found = false;
    for (const auto& section : profiles.sectionNames()) found = found || vb::EqualsText(section, name);
    if (!found) logonFailed("There is no mail profile " + quoted + ".");

    auto value = [&](std::string_view key) { return profiles.getString(name, key, "", 4096); };
    SmtpProfile p;
    p.name = std::string(name);
    p.server = value("Server");
    if (p.server.empty()) logonFailed("The mail profile " + quoted + " names no server.");
    const std::string tls = vb::LCase(value("TLS"));
    if (tls == "none") p.tls = Tls::None;
    else if (tls == "smtps") p.tls = Tls::Implicit;
    else if (tls.empty() || tls == "starttls") p.tls = Tls::StartTls;
    else logonFailed("The mail profile " + quoted + " has an unknown TLS mode.");
    p.port = p.tls == Tls::Implicit ? 465 : 587;
    try {
        if (!value("Port").empty()) p.port = vb::CLng(Variant(value("Port")));
        if (!value("Timeout").empty()) p.timeout = std::chrono::seconds(vb::CLng(Variant(value("Timeout"))));
    } catch (const ComError&) {
        logonFailed("The mail profile " + quoted + " has a port or time-out that is not a number.");
    }
    try {
        p.mailbox = parseAddress(value("Mailbox"), "Mailbox");
    } catch (const ComError&) {
        logonFailed("The mail profile " + quoted + " has no valid Mailbox.");
    }
    p.user = value("User");
    p.password = value("Password");
    if (!p.user.empty() && p.tls == Tls::None && !isLoopback(p.server))
        logonFailed("The mail profile " + quoted + " would send its password without TLS.");
    return p;
}

AttachmentPolicy::AttachmentPolicy() : roots_(configuredRoots()) {}

AttachmentPolicy::AttachmentPolicy(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

std::vector<fs::path> AttachmentPolicy::configuredRoots() {
    std::vector<fs::path> roots{win::InstallRoot::reportDirectory(), win::InstallRoot::path() / "attachments"};
    const win::ProfileFile settings((win::InstallRoot::mailDirectory() / "mail.ini").string());
    std::stringstream extra(settings.getString("Attachments", "Roots", "", 32767));
    std::string root;
    while (std::getline(extra, root, ';'))
        if (!root.empty()) roots.emplace_back(root);
    return roots;
}

MailAttachment AttachmentPolicy::load(std::string_view path) const {
    const std::string quoted = "\"" + std::string(path) + "\"";
    auto read = win::Files::readConfined(fs::path(path), roots_);
    switch (read.outcome) {
        case win::Files::Confined::Read: break;
        case win::Files::Confined::Missing:
            raiseError(vbErrFileNotFound, kSource, "The attachment " + quoted + " does not exist.");
        case win::Files::Confined::Outside:
            raiseError(mailErrInvalidParameter, kSource,
                       "The attachment " + quoted + " lies outside the attachment folders.");
        case win::Files::Confined::Unreadable:
            raiseError(vbErrPathFileAccess, kSource, "The attachment " + quoted + " cannot be read.");
        case win::Files::Confined::NotRegular:
            raiseError(mailErrInvalidParameter, kSource, "The attachment " + quoted + " is not a regular file.");
    }
    return {fs::path(path).filename().string(), std::move(read.data)};
}

void logMailFailure(std::string_view text) {
    try {
        win::EventLog().report(win::EventLog::Warning, "Kx Mail", 0, text);
    } catch (const ComError&) {
        // The caller reports the failure itself; a log that cannot be written adds nothing to fix.
    }
}

}  // namespace kx::mail
