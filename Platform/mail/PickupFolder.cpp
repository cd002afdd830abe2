#include "Platform/mail/PickupFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include "Platform/com/ComError.h"
#include "Platform/win/FileDescriptor.h"
#include "Platform/win/Guid.h"
#include "Platform/win/InstallRoot.h"

namespace kx::mail {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void cannotWrite() {
    raiseError(vbErrPathFileAccess, "Mail", "The mail cannot be written to the pickup folder.");
}

}  // namespace

fs::path PickupFolder::directory() { return win::InstallRoot::mailDirectory() / "pickup"; }

fs::path PickupFolder::deliver(const MimeMessage& message) {
    std::string text = "x-sender: " + message.envelopeSender().address + "\r\n";
    for (const auto& to : message.envelopeRecipients()) text += "x-receiver: " + to + "\r\n";
    text += message.render();

    // Owner-only folders, as the rest of the root: mail bodies carry order details.
    const fs::path temp = win::InstallRoot::privateFolder(win::InstallRoot::mailDirectory() / "temp");
    win::InstallRoot::privateFolder(directory());
    std::error_code ec;
    const std::string name = win::Guid::create() + ".eml";
    const fs::path partial = temp / name;
    {
        // Owner-only: mail bodies carry order details.
        win::FileDescriptor fd(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.valid()) cannotWrite();
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(fd.get(), text.data() + written, text.size() - written);
            if (n <= 0) {
                fs::remove(partial, ec);
                cannotWrite();
            }
            written += static_cast<std::size_t>(n);
        }
        if (::fsync(fd.get()) != 0) {
            fs::remove(partial, ec);
            cannotWrite();
        }
    }
    const fs::path final = directory() / name;
    fs::rename(partial, final, ec);
    if (ec) {
        fs::remove(partial, ec);
        cannotWrite();
    }
    return final;
}

}  // namespace kx::mail
