#include "Server/KxLang/Resource.h"

#include "Platform/com/Places.h"
#include "Server/KxLang/LanguageServer.h"
#include "Server/KxLang/StringTable.h"

namespace kx::lang {

Resource::Resource(std::shared_ptr<const LanguageServer> server, std::shared_ptr<const StringTable> table)
    : server_(std::move(server)), table_(std::move(table)) {}

std::string Resource::DLLName() const { return server_->dllName(); }

std::string Resource::LoadString(std::int16_t p_StringID, const std::string& p_DefaultString,
                                 const ParamArray& p_Args) {
    std::string found = text(p_StringID);
    if (found.empty()) found = p_DefaultString;
    const VariantList& args = p_Args.items;
    if (args.empty() || args[0].isMissing()) return found;
    try {
        return fillPlaces(found, args);
    } catch (const std::exception&) {
        // A value without a text form: the caller's own text, unfilled, rather than an error.
        return p_DefaultString;
    }
}

std::string Resource::text(std::int16_t id) const {
    if (id <= 0) return "";
    const std::string& stored = table_->find(id);
    return stored.empty() ? server_->installedText(id) : stored;
}

const DispatchTable& Resource::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Resource>().get("DLLName", &Resource::DLLName).method("LoadString", &Resource::LoadString).build();
    return table;
}

}  // namespace kx::lang
