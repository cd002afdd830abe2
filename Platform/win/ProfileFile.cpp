// The private-profile reader and writer. A file is read into its lines, each classified as a section
// header, a key line or anything else (comments, blanks); writes change only the lines concerned and
// leave every other line of the file as it was.
#include "Platform/win/ProfileFile.h"

#include <unordered_map>
#include <unordered_set>

#include "Platform/com/AsciiText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"
#include "Platform/win/FileLock.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"

namespace kx::win {
namespace fs = std::filesystem;

namespace {

using ascii::trimBlanks;

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::string cutToBuffer(std::string_view text, std::int32_t bufferSize) {
    if (bufferSize <= 0) return "";
    if (vb::Len(text) < bufferSize) return std::string(text);
    return vb::Left(text, bufferSize - 1);
}

bool holdsAny(std::string_view text, std::string_view chars) {
    return text.find_first_of(chars) != std::string_view::npos;
}

[[noreturn]] void refuse(const std::string& what) {
    raiseError(vbErrInvalidCall, "ProfileFile",
               "Invalid procedure call or argument: " + what + " would not read back as written");
}

// Names and values that the file's line format would change: line breaks start new lines, "]" ends a
// section name, "=" ends a key, a leading "[" or ";" makes a key line a header or a comment.
void checkWritable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    constexpr std::string_view breaks("\r\n\0", 3);
    const std::string_view k = trimBlanks(key);
    if (trimBlanks(section).empty() || holdsAny(section, breaks) || holdsAny(section, "]"))
        refuse("the section name \"" + std::string(section) + "\"");
    if (k.empty() || k.starts_with('[') || k.starts_with(';') || holdsAny(key, breaks) || holdsAny(key, "="))
        refuse("the key name \"" + std::string(key) + "\"");
    // The value itself stays out of the message: INI values include connection strings.
    if (value && holdsAny(*value, breaks)) refuse("the value of key \"" + std::string(key) + "\"");
}

// The lock is named after the file without regard to case, as the file itself is found.
FileLock lockFor(const fs::path& requested) {
    return FileLock(requested.parent_path() / vb::LCase(requested.filename().string()));
}

// The file's lines, each known as a section header, a key line or other text, with the section
// headers indexed by their folded names so that finding one does not read the whole file.
class Profile {
public:
    enum class Kind { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        std::string name;    // the section's or the key's, blanks removed
        std::string value;   // the key's, blanks removed
        std::string folded;  // the name without regard to case
    };

    explicit Profile(std::string_view text)
        : raw_(Files::splitLines(text)), crlf_(text.find("\r\n") != std::string_view::npos) {
        lines_.reserve(raw_.size());
        for (const std::string& raw : raw_) lines_.push_back(classify(raw));
        reindex();
    }

    const Line& line(std::size_t i) const { return lines_[i]; }

    std::vector<std::size_t> headers(std::string_view section) const {
        const auto it = headers_.find(vb::FoldText(section));
        return it == headers_.end() ? std::vector<std::size_t>{} : it->second;
    }

    // The key lines of every section of that name, in file order.
    std::vector<std::size_t> entries(std::string_view section) const {
        std::vector<std::size_t> found;
        for (const std::size_t header : headers(section))
            for (std::size_t i = header + 1; i < end(header); ++i)
                if (lines_[i].kind == Kind::Entry) found.push_back(i);
        return found;
    }

    std::optional<std::size_t> entry(std::string_view section, std::string_view key) const {
        const std::string folded = vb::FoldText(key);
        for (const std::size_t i : entries(section))
            if (lines_[i].folded == folded) return i;
        return std::nullopt;
    }

    // The names of the given lines, each name once (its first spelling), in file order.
    std::vector<std::string> uniqueNames(const std::vector<std::size_t>& at) const {
        std::vector<std::string> names;
        std::unordered_set<std::string_view> seen;
        for (const std::size_t i : at)
            if (seen.insert(lines_[i].folded).second) names.push_back(lines_[i].name);
        return names;
    }

    std::vector<std::string> sectionNames() const {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].kind == Kind::Section) at.push_back(i);
        return uniqueNames(at);
    }

    std::size_t end(std::size_t header) const {
        std::size_t i = header + 1;
        while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
        return i;
    }

    void replace(std::size_t i, std::string raw) {
        lines_[i] = classify(raw);
        raw_[i] = std::move(raw);
        reindex();
    }
    void insert(std::size_t i, std::string raw) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i), classify(raw));
        raw_.insert(raw_.begin() + static_cast<std::ptrdiff_t>(i), std::move(raw));
        reindex();
    }
    void erase(std::size_t from, std::size_t to) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from),
                     lines_.begin() + static_cast<std::ptrdiff_t>(to));
        raw_.erase(raw_.begin() + static_cast<std::ptrdiff_t>(from), raw_.begin() + static_cast<std::ptrdiff_t>(to));
        reindex();
    }
    std::size_t size() const { return raw_.size(); }
    bool blank(std::size_t i) const { return trimBlanks(raw_[i]).empty(); }

    // Where a new key of the section goes: after its last line that is not blank.
    std::size_t appendPoint(std::size_t header) const {
        std::size_t at = end(header);
        while (at > header + 1 && blank(at - 1)) --at;
        return at;
    }

    std::string text() const {
        const char* eol = crlf_ ? "\r\n" : "\n";
        std::string out;
        for (const std::string& raw : raw_) out += raw + eol;
        return out;
    }

private:
    static Line classify(std::string_view raw) {
        const std::string_view t = trimBlanks(raw);
        if (t.starts_with('[')) {
            std::string name(trimBlanks(t.substr(1, t.find(']') - 1)));
            return {Kind::Section, name, {}, vb::FoldText(name)};
        }
        const std::size_t eq = t.find('=');
        if (t.starts_with(';') || eq == std::string_view::npos) return {};
        std::string name(trimBlanks(t.substr(0, eq)));
        return {Kind::Entry, name, std::string(trimBlanks(t.substr(eq + 1))), vb::FoldText(name)};
    }

    // Writes change a line or two; the index is built again from the folds the lines keep.
    void reindex() {
        headers_.clear();
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].kind == Kind::Section) headers_[lines_[i].folded].push_back(i);
    }

    std::vector<std::string> raw_;
    std::vector<Line> lines_;
    std::unordered_map<std::string, std::vector<std::size_t>> headers_;  // folded name -> header lines
    bool crlf_;
};

// As the platform does, a file that cannot be read reads as one without the value.
Profile readProfile(const fs::path& file) {
    try {
        return Profile(Files::readText(file).value_or(""));
    } catch (const ComError&) {
        return Profile("");
    }
}

}  // namespace

// A file of the key folder is no settings file: refused before anything is read, locked or written there.
ProfileFile::ProfileFile(std::string_view fileName)
    : requested_(fileName.find('/') == std::string_view::npos ? InstallRoot::windowsDirectory() / std::string(fileName)
                                                              : fs::path(std::string(fileName))) {
    if (InstallRoot::holdsKeys(requested_))
        raiseError(vbErrPathFileAccess, "ProfileFile", "Path/File access error: the key folder holds no settings.");
}

fs::path ProfileFile::file() const {
    if (Files::exists(requested_)) return requested_;
    return Files::findFile(requested_.parent_path(), requested_.filename().string()).value_or(requested_);
}

std::string ProfileFile::getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::int32_t bufferSize) const {
    const Profile profile = readProfile(file());
    const auto at = profile.entry(section, key);
    if (!at) return cutToBuffer(defaultValue.substr(0, defaultValue.find_last_not_of(" \t") + 1), bufferSize);
    return cutToBuffer(unquote(profile.line(*at).value), bufferSize);
}

std::vector<std::string> ProfileFile::sectionNames() const { return readProfile(file()).sectionNames(); }

std::vector<std::string> ProfileFile::keyNames(std::string_view section) const {
    const Profile profile = readProfile(file());
    return profile.uniqueNames(profile.entries(section));
}

std::vector<std::pair<std::string, std::string>> ProfileFile::section(std::string_view section) const {
    const Profile profile = readProfile(file());
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::size_t i : profile.entries(section))
        pairs.emplace_back(profile.line(i).name, profile.line(i).value);
    return pairs;
}

namespace {

// One write into the lines of a file; false when there was nothing to change.
bool applyWrite(Profile& profile, std::string_view section, std::string_view key,
                std::optional<std::string_view> value) {
    const auto at = profile.entry(section, key);
    if (!value) {
        if (!at) return false;
        // A key written twice reads as its first line; delete them all so it reads as missing.
        for (auto again = at; again; again = profile.entry(section, key)) profile.erase(*again, *again + 1);
    } else if (at) {
        profile.replace(*at, profile.line(*at).name + "=" + std::string(*value));
    } else if (const auto headers = profile.headers(section); !headers.empty()) {
        profile.insert(profile.appendPoint(headers.front()), std::string(key) + "=" + std::string(*value));
    } else {
        if (profile.size() > 0 && !profile.blank(profile.size() - 1)) profile.insert(profile.size(), "");
        profile.insert(profile.size(), "[" + std::string(section) + "]");
        profile.insert(profile.size(), std::string(key) + "=" + std::string(*value));
    }
    return true;
}

}  // namespace

void ProfileFile::writeString(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    checkWritable(section, key, value);
    const FileLock lock = lockFor(requested_);
    const fs::path target = file();
    Profile profile(Files::readText(target).value_or(""));
    if (applyWrite(profile, section, key, value)) Files::replaceText(target, profile.text());
}

bool ProfileFile::writeUnlessSet(std::string_view section, std::string_view key,
                                 const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) checkWritable(section, name, value);
    const FileLock lock = lockFor(requested_);
    const fs::path target = file();
    Profile profile(Files::readText(target).value_or(""));
    if (const auto at = profile.entry(section, key); at && !unquote(profile.line(*at).value).empty()) return false;
    for (const auto& [name, value] : values) applyWrite(profile, section, name, value);
    Files::replaceText(target, profile.text());
    return true;
}

void ProfileFile::deleteSection(std::string_view section) {
    const FileLock lock = lockFor(requested_);
    const fs::path target = file();
    const auto text = Files::readText(target);
    if (!text) return;
    Profile profile(*text);
    const auto headers = profile.headers(section);
    if (headers.empty()) return;
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) profile.erase(*it, profile.end(*it));
    Files::replaceText(target, profile.text());
}

}  // namespace kx::win
