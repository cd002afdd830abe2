// The web-server store as configuration an administrator includes in Apache or nginx: one alias per
// virtual directory of every site, readable or refused by its access flags, with its application noted.
// No user or password is exported. A directory whose name or path the server's syntax cannot hold
// safely (quotes, blanks for nginx, control characters, "..") is left out with a comment saying so.
#pragma once
#include <string>

namespace kx::instutil {

class WebServerStore;

class WebServerExport {
public:
    enum class Server { Apache, Nginx };
    static std::string write(const WebServerStore& store, Server server);
};

}  // namespace kx::instutil
