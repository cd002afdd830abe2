#include "Platform/mail/GMimeSupport.h"

#include <mutex>

namespace kx::mail {

namespace {
std::once_flag started;
GMimeParserOptions* strictOptions = nullptr;
}  // namespace

void useGMime() {
    // GMime's own start is not safe to run from two threads at once; it lasts for the process.
    std::call_once(started, [] {
        g_mime_init();
        strictOptions = g_mime_parser_options_new();
        g_mime_parser_options_set_address_compliance_mode(strictOptions, GMIME_RFC_COMPLIANCE_STRICT);
        g_mime_parser_options_set_allow_addresses_without_domain(strictOptions, FALSE);
    });
}

GMimeParserOptions* strictAddressOptions() {
    useGMime();
    return strictOptions;
}

}  // namespace kx::mail
