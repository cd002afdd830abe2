/*
 * Reads the sites below /LM/W3SVC and returns one configuration text for the chosen server; the
 * store is only read, and the caller decides where the text goes. For a child of a site's ROOT
 * typed IIsWebVirtualDir, write fetches path, access flags and application values, has safe judge
 * name and path, and passes them to directory, which formats the block. The formatting escapes
 * nothing, so the check has to come first.
 */
#include "Server/kxinstutil/WebServerExport.h"

#include "Server/kxinstutil/WebServerStore.h"

namespace kx::instutil {
namespace {

// Tested as a bit of the access flags: 1 and 513 both count as readable, 512 does not.
constexpr std::uint32_t kAccessRead = 1;

// A name or path the server's syntax holds as it is: no quotes, backslashes, braces, semicolons,
// "$", control characters or ".." segments; for nginx no blanks either.
bool safe(const std::string& text, WebServerExport::Server server) {
    // Two dots are refused wherever they stand, so "v1..2" fails just as "/srv/../etc" does.
    if (text.empty() || text.find("..") != std::string::npos) return false;
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and fall under the 0x20
        // test; the cast lets UTF-8 names through.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '{' || c == '}' || c == ';' ||
            c == '$' || c == '#')
            return false;
        // The nginx lines carry name and path unquoted, so a blank would split them into two
        // arguments; the Apache lines quote both.
        if (c == ' ' && server == WebServerExport::Server::Nginx) return false;
    }
    return true;
}

std::string directory(const std::string& name, const std::string& path, bool readable, const std::string& app,
                      WebServerExport::Server server) {
    std::string out;
    if (server == WebServerExport::Server::Apache) {
        out += "Alias \"/" + name + "\" \"" + path + "\"\n";
        out += "<Directory \"" + path + "\">\n";
        out += readable ? "    Require all granted\n" : "    Require all denied\n";
        out += "</Directory>\n";
    } else {
        out += "location /" + name + "/ {\n";
        // nginx puts the alias in place of the matched "/name/", so it needs the closing slash
        // too: with "/srv/web" alone, "/name/a.html" would become "/srv/weba.html".
        out += "    alias " + path + (path.ends_with('/') ? "" : "/") + ";\n";
        if (!readable) out += "    deny all;\n";
        out += "}\n";
    }
    if (!app.empty()) out += "# " + name + " is an application (" + app + ")\n";
    return out;
}

}  // namespace

std::string WebServerExport::write(const WebServerStore& store, Server server) {
    std::string out = "# The product's web directories, written from the installation's web-server store.\n";
    if (!store.keyExists("/LM/W3SVC")) return out;
    for (const auto& site : store.subKeys("/LM/W3SVC")) {
        const std::string root = "/LM/W3SVC/" + site + "/ROOT";
        if (!store.keyExists(root)) continue;
        out += "# Site " + site + "\n";
        for (const auto& name : store.subKeys(root)) {
            const std::string key = root + "/" + name;
            // A key without a type reads as empty text and is skipped like one of another type.
            if (store.text(key, kMdKeyType) != "IIsWebVirtualDir") continue;
            const std::string path = store.text(key, kMdVrPath);
            if (!safe(name, server) || !safe(path, server) || !path.starts_with('/')) {
                // The refused name is not quoted in the comment, since a line break in it would
                // end the comment and start a directive.
                out += "# a directory left out: its name or path cannot be written here safely\n";
                continue;
            }
            // Stays empty without an application root, and then no note is written. A missing
            // isolation value reads as 0 and so counts as in process.
            std::string app;
            if (store.hasValue(key, kMdAppRoot))
                app = store.number(key, kMdAppIsolated) == 0 ? "in process" : "isolated";
            // Missing access flags read as 0, so such a directory is written as refused.
            out += directory(name, path, (store.number(key, kMdAccessPerm) & kAccessRead) != 0, app, server);
        }
    }
    return out;
}

}  // namespace kx::instutil
