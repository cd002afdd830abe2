#include "Tools/classref/SourceIndex.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace kx::classref {
namespace {

namespace fs = std::filesystem;

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// The text from the opening bracket at open to its match (exclusive), or nothing when it is not closed.
std::optional<std::string_view> bracketed(std::string_view text, std::size_t open) {
    const char opening = text[open], closing = opening == '(' ? ')' : opening == '{' ? '}' : ']';
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == opening) ++depth;
        else if (text[i] == closing && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    return std::nullopt;
}

// The parts of a list separated by commas outside brackets.
std::vector<std::string> topLevelParts(std::string_view text) {
    std::vector<std::string> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' || c == '(' || c == '{' || c == '[') ++depth;
        else if (c == '>' || c == ')' || c == '}' || c == ']') --depth;
        else if (c == ',' && depth == 0) {
            parts.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (!trim(text).empty()) parts.push_back(trim(text.substr(start)));
    return parts;
}

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Whether a file may lend the class registered in near a dispatch row or a declaration. The facade's
// classes bear the names of the members of the components they call; they lend nothing to the components.
bool lends(const std::string& path, const std::string& near) {
    const std::string facade = "Server/KxUI/";
    return !path.starts_with(facade) || near.starts_with(facade);
}

}  // namespace

SourceIndex::SourceIndex(const fs::path& root) {
    for (const char* layer : {"Platform", "Outside", "Server"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / layer, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto& path = it->path();
            if (path.extension() != ".h" && path.extension() != ".cpp") continue;
            const std::string folder = path.parent_path().filename().string();
            if (folder == "tests" || folder == "bench") continue;
            std::ifstream in(path);
            std::ostringstream text;
            text << in.rdbuf();
            files_[fs::relative(path, root).string()] = text.str();
        }
    }
    index();
}

SourceIndex::SourceIndex(std::map<std::string, std::string> files) : files_(std::move(files)) { index(); }

void SourceIndex::index() {
    for (const auto& [path, text] : files_)
        if (path.ends_with(".cpp")) entries_[path] = entriesIn(text);
}

std::vector<Parameter> SourceIndex::parametersIn(std::string_view text) {
    std::vector<Parameter> parameters;
    for (std::string part : topLevelParts(text)) {
        Parameter p;
        // A default value ends the declarator: "const Variant& v = Variant()" names v.
        int depth = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const char c = part[i];
            if (c == '<' || c == '(' || c == '{' || c == '[') ++depth;
            else if (c == '>' || c == ')' || c == '}' || c == ']') --depth;
            else if (c == '=' && depth == 0) {
                p.hasDefault = true;
                part = trim(part.substr(0, i));
                break;
            }
        }
        std::size_t begin = part.size();
        while (begin > 0 && identifierChar(part[begin - 1])) --begin;
        const std::string word = part.substr(begin);
        const std::string before = trim(part.substr(0, begin));
        // A type alone ("const Variant&", "int") leaves no name.
        const bool named = !before.empty() && before != "const" && before != "unsigned" && !word.empty();
        p.type = named ? before : part;
        p.name = named ? word : "";
        parameters.push_back(std::move(p));
    }
    return parameters;
}

std::vector<DispatchEntry> SourceIndex::entriesIn(const std::string& text) const {
    static const std::regex head(
        R"re(\.(method|get|let|set|prop|objectProp)\(\s*"([^"]+)"\s*,\s*&(\w+)::(\w+)(\s*,\s*&(\w+)::(\w+))?)re");
    std::vector<DispatchEntry> entries;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const std::string kind = m[1];
        if (kind == "prop" || kind == "objectProp") {
            entries.push_back({"get", m[2], m[3], m[4], 0});
            if (m[5].matched) entries.push_back({kind == "prop" ? "let" : "set", m[2], m[6], m[7], 0});
            continue;
        }
        DispatchEntry e{kind, m[2], m[3], m[4], 0};
        // Defaults: ", {a, b}" after the function.
        std::size_t at = static_cast<std::size_t>(m.position(0) + m.length(0));
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at < text.size() && text[at] == ',') {
            ++at;
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
            if (at < text.size() && text[at] == '{')
                if (const auto inside = bracketed(text, at))
                    e.defaults = static_cast<int>(topLevelParts(*inside).size());
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<Registration> SourceIndex::registrations() const {
    static const std::regex registration(R"re(KX_REGISTER_CLASS\(\s*("([^"]+)"|(\w+))\s*,\s*(\w+)\s*\))re");
    std::vector<Registration> out;
    for (const auto& [path, text] : files_) {
        if (!path.ends_with(".cpp")) continue;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), registration); it != std::sregex_iterator();
             ++it) {
            std::string progId = (*it)[2];
            if (!(*it)[3].matched) {
                out.push_back({progId, (*it)[4], path});
                continue;
            }
            // A ProgID named by a constant: its definition in the folder.
            const std::regex constant((*it)[3].str() + R"re(\s*=\s*"([^"]+)")re");
            for (const auto& [other, body] : files_) {
                std::smatch m;
                if (folderOf(other) == folderOf(path) && std::regex_search(body, m, constant)) {
                    progId = m[1];
                    break;
                }
            }
            if (!progId.empty()) out.push_back({progId, (*it)[4], path});
        }
    }
    std::sort(out.begin(), out.end(), [](const Registration& a, const Registration& b) {
        std::string x = a.progId, y = b.progId;
        for (auto* s : {&x, &y})
            std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return std::toupper(c); });
        return x < y;
    });
    return out;
}

std::optional<DispatchEntry> SourceIndex::entry(const std::string& file, std::string_view kind,
                                                std::string_view name) const {
    auto matches = [&](const DispatchEntry& e) {
        if (e.kind != kind || e.name.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(e.name[i])) !=
                std::tolower(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    if (const auto own = entries_.find(file); own != entries_.end())
        for (const auto& e : own->second)
            if (matches(e)) return e;
    for (const auto& [path, entries] : entries_)
        if (lends(path, file))
            for (const auto& e : entries)
                if (matches(e)) return e;
    return std::nullopt;
}

std::optional<Declaration> SourceIndex::declaration(const std::string& owner, const std::string& function,
                                                    const std::string& near, std::optional<std::size_t> count) const {
    auto inText = [&](const std::string& text) -> std::optional<Declaration> {
        for (std::size_t at = text.find(function); at != std::string::npos; at = text.find(function, at + 1)) {
            if (at > 0 && (identifierChar(text[at - 1]) || text[at - 1] == '~' || text[at - 1] == '.' ||
                           text[at - 1] == '>' || text[at - 1] == ':'))
                continue;
            std::size_t open = at + function.size();
            while (open < text.size() && text[open] == ' ') ++open;
            if (open >= text.size() || text[open] != '(') continue;
            const auto inside = bracketed(text, open);
            if (!inside) continue;
            // The result type: the words before the name, back to the end of the previous statement.
            std::size_t begin = at;
            while (begin > 0) {
                const char c = text[begin - 1];
                const bool scope = c == ':' && begin >= 2 && text[begin - 2] == ':';
                if (scope) {
                    begin -= 2;
                    continue;
                }
                if (c == ';' || c == '{' || c == '}' || c == ':' || c == '\n') break;
                --begin;
            }
            std::string result = trim(text.substr(begin, at - begin));
            for (const char* word : {"virtual ", "static ", "inline ", "[[nodiscard]] ", "explicit "})
                if (result.starts_with(word)) result = trim(result.substr(std::string(word).size()));
            if (result.empty() || result.starts_with("//") || result.starts_with("return") ||
                result.find('=') != std::string::npos || result.find('(') != std::string::npos)
                continue;
            Declaration d{result, parametersIn(*inside)};
            if (count && d.parameters.size() != *count) continue;
            return d;
        }
        return std::nullopt;
    };
    std::vector<const std::string*> order;
    for (const auto& [path, text] : files_)
        if (path.ends_with("/" + owner + ".h")) order.push_back(&text);
    for (const auto& [path, text] : files_)
        if (path.ends_with(".h") && folderOf(path) == folderOf(near)) order.push_back(&text);
    for (const auto& [path, text] : files_)
        if (path.ends_with(".h") && lends(path, near)) order.push_back(&text);
    for (const auto* text : order)
        if (auto d = inText(*text)) return d;
    return std::nullopt;
}

std::optional<std::string> SourceIndex::fieldType(const std::string& file, std::string_view property) const {
    const auto it = files_.find(file);
    if (it == files_.end()) return std::nullopt;
    const std::string& text = it->second;
    const std::string key = "{\"" + std::string(property) + "\"";
    const auto at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const auto end = text.find('}', at);
    const auto type = text.find("FieldType::", at);
    if (type == std::string::npos || type > end) return "Text";
    std::size_t stop = type + 11;
    while (stop < text.size() && identifierChar(text[stop])) ++stop;
    return text.substr(type + 11, stop - type - 11);
}

}  // namespace kx::classref
