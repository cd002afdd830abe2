/*
 * Reads, writes, lists and clears settings below one product key, in the user's or the machine's
 * hive as currentUser_ says. Each operation passes its work to run, which keeps the resulting
 * number in status_ and turns a ComError into such a number. A reader prepares its fallback answer
 * first and replaces it once the work has succeeded, so a failure shows in the status and not as
 * an exception. Each call overwrites the status, so it has to be looked at before the next one.
 */
#include "Server/KxRegLog/KxRegister.h"

#include <chrono>
#include <ctime>

#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Files.h"
#include "Platform/win/Registry.h"

namespace kx::reglog {

namespace {

// The platform's registry error numbers.
constexpr std::int32_t kErrorSuccess = 0;
constexpr std::int32_t kErrorFileNotFound = 2;
constexpr std::int32_t kErrorAccessDenied = 5;
constexpr std::int32_t kErrorInvalidParameter = 87;
constexpr std::int32_t kErrorMoreData = 234;

// The buffers the component reads into.
constexpr std::size_t kStringBuffer = 1024;  // bytes, the terminating zero included
constexpr std::size_t kIntegerBuffer = 4;
constexpr std::size_t kDataBuffer = 2048;
constexpr std::int32_t kNameBuffer = 256;  // characters, the terminating zero included

constexpr const char* kProductKey = "SOFTWARE\\Velmora";

// The extra one is the terminating zero: "abc" takes 4.
std::size_t textBytes(std::string_view text) { return static_cast<std::size_t>(vb::Len(text)) + 1; }

// The size of a value's data as the platform's narrow calls report it (one byte a character).
std::size_t dataSize(const win::RegValue& v) {
    switch (v.type) {
        case win::RegType::String:
        case win::RegType::ExpandString: return textBytes(v.text);
        case win::RegType::MultiString: {
            // The count starts at one for the extra zero that closes the list: "ab" and "c" take 1
            // + 3 + 2 = 6.
            std::size_t size = 1;
            for (const std::string& s : v.strings()) size += textBytes(s);
            return size;
        }
        case win::RegType::DWord: return 4;
        default: return v.bytes.size();
    }
}

bool isText(win::RegType type) {
    return type == win::RegType::String || type == win::RegType::ExpandString || type == win::RegType::MultiString;
}

// The text up to the first zero character: of a multi-string, its first string.
std::string firstString(const win::RegValue& v) { return v.text.substr(0, v.text.find('\0')); }

// The comparison is strict because the terminating zero needs a place: 255 characters fit, 256 do
// not.
bool nameFits(std::string_view name) { return vb::Len(name) < kNameBuffer; }

// GetKeyValues' text of a value's data.
std::string shownData(const win::RegValue& v) {
    if (isText(v.type)) return firstString(v);
    // The number is shown as signed, in line with GetIntegerValue: 4294967295 appears as -1.
    if (v.type == win::RegType::DWord) return std::to_string(static_cast<std::int32_t>(v.dword));
    return "(Binary Data)";
}

// The fallback answers have the same number of dimensions as the filled ones, so a caller can
// index or measure both in the same way.
Variant emptyKeyList() { return Variant(SafeArray(vtVariant, {{0, 0}})); }
Variant emptyValueTable() { return Variant(SafeArray(vtVariant, {{0, 2}, {0, 0}})); }

std::filesystem::path clearedCopyName(const std::filesystem::path& store) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The reentrant call fills a local structure, so other threads converting times do not disturb
    // it.
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path copy = store.parent_path() / ("registry-cleared-" + std::string(stamp) + ".reg");
    // The stamp is exact to the second, so a second clearing within that second would hit the same
    // name. It gets "-2", the next "-3", and no earlier copy is overwritten.
    for (int n = 2; win::Files::exists(copy); ++n)
        copy = store.parent_path() / ("registry-cleared-" + std::string(stamp) + "-" + std::to_string(n) + ".reg");
    return copy;
}

}  // namespace

std::string KxRegister::rootPath() const {
    // The hive is chosen on each call, so a change of currentUser_ takes effect with the next
    // operation.
    return std::string(currentUser_ ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\") + kProductKey;
}

std::string KxRegister::fullPath(const std::string& key) const {
    // An empty key means the product key itself, without a trailing backslash.
    return key.empty() ? rootPath() : rootPath() + "\\" + key;
}

// The work returns its own status for expected outcomes, and a ComError supplies its number
// instead. Exceptions of other types pass through and leave the former status standing.
void KxRegister::run(const std::function<std::int32_t()>& work) {
    try {
        status_ = work();
    } catch (const ComError& e) {
        status_ = e.number();  // the store's refusals carry the platform's numbers (5, 1015 ...)
    }
}

std::string KxRegister::GetStringValue(const std::string& key, const std::string& name,
                                       const std::string& defaultValue) {
    std::string result = defaultValue;
    run([&] {
        const win::Registry registry;
        const auto value = registry.read(fullPath(key), name);
        if (!value) return kErrorFileNotFound;
        // A value too large is not cut short; the caller gets the default. 1023 characters plus
        // the zero just fit, 1024 do not. A multi-string is measured whole, although just its
        // first string would be returned.
        if (dataSize(*value) > kStringBuffer) return kErrorMoreData;
        // A value of another type leaves the default in place and still counts as success, so the
        // status does not tell the two apart.
        if (isText(value->type)) result = firstString(*value);
        return kErrorSuccess;
    });
    return result;
}

std::int32_t KxRegister::GetIntegerValue(const std::string& key, const std::string& name, std::int32_t defaultValue) {
    std::int32_t result = defaultValue;
    run([&] {
        const win::Registry registry;
        const auto value = registry.read(fullPath(key), name);
        if (!value) return kErrorFileNotFound;
        // Size is tested before type: the text "abc" takes 4 bytes, passes and yields the default
        // with success, while "abcd" takes 5 and ends with the more-data status.
        if (dataSize(*value) > kIntegerBuffer) return kErrorMoreData;
        if (value->type == win::RegType::DWord) result = static_cast<std::int32_t>(value->dword);
        return kErrorSuccess;
    });
    return result;
}

std::string KxRegister::StringValue(const std::string& key, const std::string& name) {
    // Reading the property sets the status like the method does, so a missing value gives an empty
    // text and status 2.
    return GetStringValue(key, name, "");
}

std::int32_t KxRegister::IntegerValue(const std::string& key, const std::string& name) {
    return GetIntegerValue(key, name, 0);
}

void KxRegister::setStringValue(const std::string& key, const std::string& name, const Variant& value) {
    run([&] {
        // Null has no text form, so it is turned away before the registry is touched and the
        // stored value stays.
        if (value.isNull()) return kErrorInvalidParameter;
        win::Registry().write(fullPath(key), name, win::RegValue::string(vb::CStr(value)));
        return kErrorSuccess;
    });
}

void KxRegister::setIntegerValue(const std::string& key, const std::string& name, std::int32_t value) {
    run([&] {
        // The bits are kept, not the sign: -1 is stored as 4294967295, and GetIntegerValue casts
        // it back to -1.
        win::Registry().write(fullPath(key), name, win::RegValue::number(static_cast<std::uint32_t>(value)));
        return kErrorSuccess;
    });
}

void KxRegister::ClearKey(const std::string& key) {
    run([&] {
        // An empty key would make fullPath name the product key itself, so this check keeps a
        // forgotten argument from aiming the delete at it.
        if (ascii::trimBlanks(key).empty()) return kErrorInvalidParameter;
        win::Registry registry;
        const std::string path = fullPath(key);
        // Clearing a key that is not there is reported as status 2, not as success.
        if (!registry.keyExists(path)) return kErrorFileNotFound;
        if (!registry.subKeys(path).empty()) return kErrorAccessDenied;  // the platform deletes leaf keys only
        registry.deleteKey(path);
        return kErrorSuccess;
    });
}

void KxRegister::ClearAllKxKey() {
    run([&] {
        win::Registry registry;
        if (!registry.keyExists(rootPath())) return kErrorFileNotFound;
        const auto store = win::Files::readText(registry.file());
        // The copy comes before the delete: if writing it raises an error, run ends the work there
        // and the keys remain. It holds the text of the whole registry file, not just the
        // product's part.
        if (store) win::Files::replaceText(clearedCopyName(registry.file()), *store);
        // Subkeys do not stop the delete here, as they do in ClearKey.
        registry.deleteKey(rootPath());
        return kErrorSuccess;
    });
}

Variant KxRegister::GetAllKxKeys() {
    Variant result = emptyKeyList();
    run([&] {
        const win::Registry registry;
        if (!registry.keyExists(rootPath())) return kErrorFileNotFound;
        const auto names = registry.subKeys(rootPath());
        SafeArray keys(vtVariant, {{0, static_cast<std::int32_t>(names.size())}});
        for (std::size_t i = 0; i < names.size(); ++i) {
            // One name that is too long ends the whole listing. The names gathered so far are
            // dropped and the caller gets the empty list.
            if (!nameFits(names[i])) return kErrorMoreData;
            keys.put(static_cast<std::int32_t>(i), Variant(names[i]));
        }
        result = Variant(std::move(keys));
        return kErrorSuccess;
    });
    return result;
}

Variant KxRegister::GetKeyValues(const std::string& key) {
    Variant result = emptyValueTable();
    run([&] {
        const win::Registry registry;
        const std::string path = fullPath(key);
        if (!registry.keyExists(path)) return kErrorFileNotFound;
        const auto names = registry.valueNames(path);
        // The first index picks the column, 0 for the name and 1 for the data; the second picks
        // the value.
        SafeArray table(vtVariant, {{0, 2}, {0, static_cast<std::int32_t>(names.size())}});
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Names and data are read in separate steps, so a value can vanish between them; the
            // whole call then fails and returns no partial table.
            const auto value = registry.read(path, names[i]);
            if (!value) return kErrorFileNotFound;  // deleted while we read
            // The data limit is twice that of GetStringValue: a text of 1500 characters is listed
            // here, while GetStringValue answers its default for it.
            if (!nameFits(names[i]) || dataSize(*value) > kDataBuffer) return kErrorMoreData;
            table.put(0, static_cast<std::int32_t>(i), Variant(names[i]));
            table.put(1, static_cast<std::int32_t>(i), Variant(shownData(*value)));
        }
        // The table replaces the fallback as the last step, when each row is complete.
        result = Variant(std::move(table));
        return kErrorSuccess;
    });
    return result;
}

const DispatchTable& KxRegister::dispatchTable() const {
    // LastStatus is bound with a getter alone, so a script can read the status but not assign it.
    static const DispatchTable table =
        Dispatch<KxRegister>()
            .prop("InCurrentUser", &KxRegister::InCurrentUser, &KxRegister::setInCurrentUser)
            .prop("StringValue", &KxRegister::StringValue, &KxRegister::setStringValue)
            .prop("IntegerValue", &KxRegister::IntegerValue, &KxRegister::setIntegerValue)
            .method("ClearKey", &KxRegister::ClearKey)
            .method("ClearAllKxKey", &KxRegister::ClearAllKxKey)
            .method("GetAllKxKeys", &KxRegister::GetAllKxKeys)
            .method("GetKeyValues", &KxRegister::GetKeyValues)
            .method("GetStringValue", &KxRegister::GetStringValue)
            .method("GetIntegerValue", &KxRegister::GetIntegerValue)
            .get("LastStatus", &KxRegister::LastStatus)
            .build();
    return table;
}

KX_REGISTER_CLASS("KxRegLog.KxRegister", KxRegister);
// A second, versioned name for the same class, registered during static initialization.
[[maybe_unused]] static const bool kxRegisteredVersioned = registerClass<KxRegister>("KxRegLog.KxRegister.1");

}  // namespace kx::reglog
