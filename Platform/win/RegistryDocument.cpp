// Reading and writing the registry editor's text format. Strings go out quoted when they can be
// (escaping only "\" and the quote, as the editor does) and as hex(1) UTF-16LE data otherwise, so any
// text, NUL characters and line breaks included, reads back as it was written.
#include "Platform/win/RegistryDocument.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "Platform/com/AsciiText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Files.h"

namespace kx::win {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                                       "HKEY_CURRENT_CONFIG"};
constexpr std::size_t kWrapColumn = 76;  // where the editor breaks long hex lists

using ascii::trimBlanks;

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t end = path.find('\\');
        if (end != 0) parts.emplace_back(path.substr(0, end));
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return parts;
}

// Whether the folded path `path` lies below the folded path `parent` (normalized paths: no empty
// components, so a prefix ending at a separator is a parent).
bool isUnder(std::string_view path, std::string_view parent) {
    return path.size() > parent.size() + 1 && path.starts_with(parent) && path[parent.size()] == '\\';
}

// Component by component, shorter first: the separator sorts before every character of a name.
bool pathLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        if (a[i] == '\\' || b[i] == '\\') return a[i] == '\\';
        return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

bool holdsLineBreak(std::string_view name) {
    return name.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos;
}

std::optional<std::string> tryNormalize(std::string_view keyPath) {
    if (holdsLineBreak(keyPath)) return std::nullopt;
    auto parts = components(keyPath);
    if (parts.empty()) return std::nullopt;
    const auto root = std::find_if(std::begin(kRoots), std::end(kRoots),
                                   [&](std::string_view r) { return vb::EqualsText(r, parts[0]); });
    if (root == std::end(kRoots)) return std::nullopt;
    std::string path(*root);
    for (std::size_t i = 1; i < parts.size(); ++i) path += "\\" + parts[i];
    return path;
}

// The lines of the text without their terminators ("\n" or "\r\n"), a leading byte-order mark dropped.
std::vector<std::string_view> lineViews(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// --- text <-> UTF-16LE data of the hex(1), hex(2) and hex(7) forms ---

std::vector<std::uint8_t> utf16le(std::string_view text, int terminators) {
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(u.length() + terminators) * 2);
    for (int32_t i = 0; i < u.length(); ++i) {
        bytes.push_back(static_cast<std::uint8_t>(u.charAt(i) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u.charAt(i) >> 8));
    }
    bytes.insert(bytes.end(), static_cast<std::size_t>(terminators) * 2, 0);
    return bytes;
}

// Drops up to `terminators` trailing NUL characters: the data carries them, the text does not.
std::string fromUtf16le(const std::vector<std::uint8_t>& bytes, int terminators) {
    icu::UnicodeString u;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        u.append(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    for (int t = 0; t < terminators && u.length() > 0 && u.charAt(u.length() - 1) == 0; ++t) u.truncate(u.length() - 1);
    std::string text;
    u.toUTF8String(text);
    return text;
}

// --- parsing ---

// A quoted text at `pos` (which holds the opening quote); "\" takes the next character as it is.
std::optional<std::string> parseQuoted(std::string_view line, std::size_t& pos) {
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\' && pos + 1 < line.size()) ++pos;
        out += line[pos];
    }
    return std::nullopt;
}

std::optional<std::uint32_t> parseHex(std::string_view digits, std::size_t maxDigits) {
    if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
    std::uint32_t v = 0;
    for (const char c : digits) {
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

std::optional<std::vector<std::uint8_t>> parseHexList(std::string_view list) {
    std::vector<std::uint8_t> bytes;
    while (!list.empty()) {
        const std::size_t end = list.find(',');
        const std::string_view token = trimBlanks(list.substr(0, end));
        if (!token.empty()) {
            const auto byte = parseHex(token, 2);
            if (!byte) return std::nullopt;
            bytes.push_back(static_cast<std::uint8_t>(*byte));
        }
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return bytes;
}

std::optional<RegValue> valueFromData(std::uint32_t type, std::vector<std::uint8_t> bytes) {
    switch (static_cast<RegType>(type)) {
        case RegType::String: return RegValue::string(fromUtf16le(bytes, 1));
        case RegType::ExpandString: return RegValue::expandString(fromUtf16le(bytes, 1));
        case RegType::MultiString: return RegValue{RegType::MultiString, fromUtf16le(bytes, 2), {}, 0};
        case RegType::DWord:
            if (bytes.size() != 4) return std::nullopt;
            return RegValue::number(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                    static_cast<std::uint32_t>(bytes[3]) << 24);
        default: return RegValue{static_cast<RegType>(type), {}, std::move(bytes), 0};
    }
}

std::optional<RegValue> parseData(std::string_view data) {
    if (data.starts_with('"')) {
        std::size_t pos = 0;
        auto text = parseQuoted(data, pos);
        if (!text || !trimBlanks(data.substr(pos)).empty()) return std::nullopt;
        return RegValue::string(std::move(*text));
    }
    if (data.starts_with("dword:")) {
        const auto v = parseHex(trimBlanks(data.substr(6)), 8);
        return v ? std::optional(RegValue::number(*v)) : std::nullopt;
    }
    if (!data.starts_with("hex")) return std::nullopt;
    data.remove_prefix(3);
    std::uint32_t type = static_cast<std::uint32_t>(RegType::Binary);
    if (data.starts_with('(')) {
        const std::size_t close = data.find(')');
        const auto code = close == std::string_view::npos ? std::nullopt : parseHex(data.substr(1, close - 1), 8);
        if (!code) return std::nullopt;
        type = *code;
        data.remove_prefix(close + 1);
    }
    if (!data.starts_with(':')) return std::nullopt;
    auto bytes = parseHexList(data.substr(1));
    return bytes ? valueFromData(type, std::move(*bytes)) : std::nullopt;
}

// --- formatting ---

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string hexList(std::string tag, std::size_t column, const std::vector<std::uint8_t>& bytes) {
    std::string out = std::move(tag);
    column += out.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        out += digits;
        column += 2;
        if (i + 1 == bytes.size()) break;
        out += ',';
        if (++column > kWrapColumn) {
            out += "\\\n  ";
            column = 2;
        }
    }
    return out;
}

std::string typeTag(RegType type) {
    char tag[24];
    std::snprintf(tag, sizeof tag, "hex(%x):", static_cast<unsigned>(type));
    return tag;
}

std::string formatData(const RegValue& v, std::size_t column) {
    switch (v.type) {
        case RegType::String:
            if (!holdsLineBreak(v.text)) return quote(v.text);
            return hexList(typeTag(v.type), column, utf16le(v.text, 1));
        case RegType::ExpandString: return hexList(typeTag(v.type), column, utf16le(v.text, 1));
        case RegType::MultiString: return hexList(typeTag(v.type), column, utf16le(v.text, 2));
        case RegType::DWord: {
            char text[16];
            std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(v.dword));
            return text;
        }
        case RegType::Binary: return hexList("hex:", column, v.bytes);
        default: return hexList(typeTag(v.type), column, v.bytes);
    }
}

std::string formatValue(const std::string& name, const RegValue& value) {
    const std::string field = (name.empty() ? std::string("@") : quote(name)) + "=";
    return field + formatData(value, field.size()) + "\n";
}

}  // namespace

// --- RegValue ---

RegValue RegValue::multiString(const std::vector<std::string>& strings) {
    std::string text;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (i) text += '\0';
        text += strings[i];
    }
    return RegValue{RegType::MultiString, std::move(text), {}, 0};
}

std::vector<std::string> RegValue::strings() const {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

// --- Key ---

RegistryDocument::Key::Key(std::string path) : path_(std::move(path)), folded_(vb::FoldText(path_)) {}

std::optional<std::size_t> RegistryDocument::Key::position(const std::string& folded) const {
    if (!byName_.empty()) {
        const auto it = byName_.find(folded);
        return it == byName_.end() ? std::nullopt : std::optional(it->second);
    }
    const auto it = std::find(foldedNames_.begin(), foldedNames_.end(), folded);
    return it == foldedNames_.end() ? std::nullopt : std::optional(static_cast<std::size_t>(it - foldedNames_.begin()));
}

const RegValue* RegistryDocument::Key::find(std::string_view name) const {
    const auto at = position(vb::FoldText(name));
    return at ? &values_[*at].second : nullptr;
}

void RegistryDocument::Key::set(std::string_view name, const RegValue& value) {
    std::string folded = vb::FoldText(name);
    if (const auto at = position(folded)) {
        values_[*at].second = value;
        return;
    }
    values_.emplace_back(std::string(name), value);
    foldedNames_.push_back(std::move(folded));
    if (!byName_.empty()) byName_.emplace(foldedNames_.back(), values_.size() - 1);
    else if (foldedNames_.size() == kIndexedFrom) reindex();
}

bool RegistryDocument::Key::erase(std::string_view name) {
    const auto at = position(vb::FoldText(name));
    if (!at) return false;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*at));
    foldedNames_.erase(foldedNames_.begin() + static_cast<std::ptrdiff_t>(*at));
    reindex();
    return true;
}

void RegistryDocument::Key::reindex() {
    byName_.clear();
    if (foldedNames_.size() < kIndexedFrom) return;
    for (std::size_t i = 0; i < foldedNames_.size(); ++i) byName_.emplace(foldedNames_[i], i);
}

// --- paths ---

std::string RegistryDocument::normalizePath(std::string_view keyPath) {
    // The same few keys are read on every object creation.
    thread_local std::unordered_map<std::string, std::string> known;
    if (const auto it = known.find(std::string(keyPath)); it != known.end()) return it->second;
    auto path = tryNormalize(keyPath);
    if (!path)
        raiseError(vbErrInvalidCall, "Registry",
                   "Invalid procedure call or argument: \"" + std::string(keyPath) + "\" is not under a root key");
    if (known.size() >= 256) known.clear();
    known.emplace(keyPath, *path);
    return *path;
}

void RegistryDocument::checkValueName(std::string_view name) {
    if (holdsLineBreak(name))
        raiseError(vbErrInvalidCall, "Registry",
                   "Invalid procedure call or argument: a value name holds a line break or NUL");
}

bool RegistryDocument::isRoot(std::string_view normalizedPath) {
    return normalizedPath.find('\\') == std::string_view::npos;
}

const RegistryDocument::Key* RegistryDocument::find(std::string_view path) const {
    const auto it = byPath_.find(vb::FoldText(path));
    return it == byPath_.end() ? nullptr : &keys_[it->second];
}

RegistryDocument::Key* RegistryDocument::find(std::string_view path) {
    return const_cast<Key*>(std::as_const(*this).find(path));
}

RegistryDocument::Key& RegistryDocument::obtain(std::string_view path) {
    Key key{std::string(path)};
    const auto [it, added] = byPath_.try_emplace(key.foldedPath(), keys_.size());
    if (!added) return keys_[it->second];
    return keys_.emplace_back(std::move(key));
}

bool RegistryDocument::exists(std::string_view path) const {
    if (isRoot(path) || find(path)) return true;
    const std::string parent = vb::FoldText(path);
    return std::any_of(keys_.begin(), keys_.end(), [&](const Key& k) { return isUnder(k.foldedPath(), parent); });
}

std::vector<std::string> RegistryDocument::children(std::string_view path) const {
    const std::string parent = vb::FoldText(path);
    std::vector<std::string> names;
    std::unordered_map<std::string, bool> seen;
    for (const Key& key : keys_) {
        if (!isUnder(key.foldedPath(), parent)) continue;
        // Folding keeps the separators where they were, so the name's place is the same in both spellings.
        const std::size_t from = parent.size() + 1;
        const std::size_t to = key.foldedPath().find('\\', from);
        if (seen.try_emplace(key.foldedPath().substr(from, to - from), true).second)
            names.push_back(components(key.path())[components(path).size()]);
    }
    return names;
}

bool RegistryDocument::erase(std::string_view path) {
    const std::string target = vb::FoldText(path);
    const bool erased = std::erase_if(keys_, [&](const Key& k) {
                            return k.foldedPath() == target || isUnder(k.foldedPath(), target);
                        }) > 0;
    if (erased) reindex();
    return erased;
}

void RegistryDocument::reindex() {
    byPath_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) byPath_.emplace(keys_[i].foldedPath(), i);
}

// --- text ---

bool RegistryDocument::parseValueLine(Key& key, std::string_view line) {
    std::size_t pos = 1;
    std::string name;
    if (line.starts_with('"')) {
        pos = 0;
        auto quoted = parseQuoted(line, pos);
        if (!quoted) return false;
        name = std::move(*quoted);
    } else if (!line.starts_with('@')) {
        return false;
    }
    const std::string_view rest = trimBlanks(line.substr(pos));
    if (!rest.starts_with('=')) return false;
    auto value = parseData(trimBlanks(rest.substr(1)));
    if (!value) return false;
    key.set(name, *value);
    return true;
}

RegistryDocument RegistryDocument::parse(std::string_view text) {
    // The registry editor itself exports UTF-16LE with a byte-order mark; we write UTF-8.
    if (text.starts_with("\xFF\xFE"))
        return parse(fromUtf16le(std::vector<std::uint8_t>(text.begin() + 2, text.end()), 0));
    RegistryDocument doc;
    const auto lines = lineViews(text);
    const auto sections = static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](std::string_view l) { return trimBlanks(l).starts_with('['); }));
    doc.keys_.reserve(sections);
    doc.byPath_.reserve(sections);
    constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
    std::size_t current = kNoSection;  // the position of the section being read
    bool headerSeen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        std::string_view line = trimBlanks(lines[i]);
        if (line.empty() || line.starts_with(';')) continue;
        if (!std::exchange(headerSeen, true)) {
            if (line == kHeader) continue;
            doc.malformed_.push_back(number);
        }
        if (line.starts_with('[')) {
            const std::size_t close = line.rfind(']');
            const auto path = close == std::string_view::npos ? std::nullopt : tryNormalize(line.substr(1, close - 1));
            current = kNoSection;
            if (path) current = static_cast<std::size_t>(&doc.obtain(*path) - doc.keys_.data());
            else doc.malformed_.push_back(number);
            continue;
        }
        // Long hex lists go on over several lines, each but the last ending in "\".
        std::string joined;
        if (line.ends_with('\\') && i + 1 < lines.size()) {
            joined = line;
            while (joined.ends_with('\\') && i + 1 < lines.size()) {
                joined.pop_back();
                joined += trimBlanks(lines[++i]);
            }
            line = joined;
        }
        if (current == kNoSection || !doc.parseValueLine(doc.keys_[current], line)) doc.malformed_.push_back(number);
    }
    return doc;
}

std::string RegistryDocument::format() const {
    std::vector<const Key*> sorted;
    for (const Key& key : keys_) sorted.push_back(&key);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Key* a, const Key* b) { return pathLess(a->foldedPath(), b->foldedPath()); });

    std::string out = std::string(kHeader) + "\n";
    for (const Key* key : sorted) {
        out += "\n[" + key->path() + "]\n";
        // The default value first, as the editor writes it.
        if (const RegValue* def = key->find("")) out += formatValue("", *def);
        for (const auto& [name, value] : key->values())
            if (!name.empty()) out += formatValue(name, value);
    }
    return out;
}

}  // namespace kx::win
