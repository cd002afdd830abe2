/*
 * Turns calls from components and scripts into event log entries. The public operations reduce
 * their arguments to insertion strings and raw bytes and hand them to writeOrFail, which raises if
 * write finds no source. Write takes the current source, formats the text from the message table
 * and reports the entry. The constructor and ResetEventSource both set the source, and an empty
 * optional stands for having none.
 */
#include "Server/KxRegLog/KxEventLog.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/win/EventLog.h"

namespace kx::reglog {

namespace {

constexpr const char* kComponentSource = "Kx Component";

// The stand-in log needs no registration, so a name is refused only when an entry could not carry it.
std::optional<std::string> registeredSource(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there, fall
    // below 0x20 and get an accented name refused.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    return name;
}

// Being marked as never returning, it lets callers go on after a failed check as if the check had
// passed.
[[noreturn]] void raiseFail(const std::string& what) { raiseError(kxStatusFail, "KxEventLog", what); }

// The raw data of an entry: the text's bytes (the stand-in's code page is UTF-8), none for an empty text.
std::vector<std::uint8_t> dataOf(const std::string& text) { return {text.begin(), text.end()}; }

// The insertion strings of ReportEvent: the elements that are plain strings, in order; an element of
// another type (a by-reference string included) takes no place.
std::vector<std::string> insertsOf(const Variant& msgs) {
    // The order counts: the array is taken out of the Variant only once it is known to hold one,
    // and its elements are read only after the dimension check.
    if (!msgs.isArray()) raiseFail("The messages are not an array.");
    const SafeArray& array = msgs.array();
    if (array.dims() != 1) raiseFail("The messages are not a one-dimensional array.");
    std::vector<std::string> inserts;
    // A skipped element leaves no gap, so later strings move up: "a", 5, "b" gives "a" and "b",
    // and "b" fills the second insert.
    for (const Variant& element : array.elements())
        if (!element.isByRef() && element.valueType() == vtString) inserts.push_back(element.rawString());
    return inserts;
}

}  // namespace

std::vector<std::uint8_t> codeBytes(std::int32_t code) {
    // Working on the unsigned form keeps the sign out of the shifts. For -2147467259, which is
    // 0x80004005, the bytes are 05 40 00 80 on any machine.
    const auto u = static_cast<std::uint32_t>(code);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}

KxEventLog::KxEventLog() : KxEventLog(kComponentSource, componentMessages()) {}

// The table is held by reference and must outlive the object. A name that is refused does not
// raise here; the object starts without a source and its writes fail later.
KxEventLog::KxEventLog(const std::string& source, const MessageTable& messages)
    : source_(registeredSource(source)), messages_(messages) {}

std::int32_t KxEventLog::ResetEventSource(const std::string& sSource) {
    const std::lock_guard lock(mutex_);
    // The old source is replaced before the check, so a refused name does not leave entries going
    // out under the previous one.
    source_ = registeredSource(sSource);
    if (!source_) raiseFail("The event source \"" + sSource + "\" cannot be registered.");
    return 0;
}

std::optional<std::int32_t> KxEventLog::write(std::int16_t type, std::int16_t category, std::int32_t id,
                                              const std::vector<std::string>& inserts,
                                              const std::vector<std::uint8_t>& data) const {
    std::optional<std::string> source;
    {
        // The lock covers just the copy. Formatting and reporting run outside it, so a slow log
        // does not hold up ResetEventSource, and an entry under way keeps the source it began
        // with.
        const std::lock_guard lock(mutex_);
        source = source_;
    }
    if (!source) return std::nullopt;
    // Formatting stands outside the try block, so an error raised here reaches the caller and is
    // not mistaken for a refusal by the log.
    const std::string text = messages_.format(static_cast<std::uint32_t>(id), MessageTable::readerLanguage(), inserts);
    try {
        win::EventLog().report(type, *source, static_cast<std::uint32_t>(id), text, category, data);
        return 1;
    } catch (const ComError&) {
        return 0;  // the log refused the entry (full, not writable): a success status all the same
    }
}

std::int32_t KxEventLog::writeOrFail(std::int16_t type, std::int16_t category, std::int32_t id,
                                     const std::vector<std::string>& inserts,
                                     const std::vector<std::uint8_t>& data) const {
    const auto status = write(type, category, id, inserts, data);
    if (!status) raiseFail("The event log object holds no event source.");
    return *status;
}

std::int32_t KxEventLog::ReportEvent(std::int16_t nType, std::int16_t nCategory, std::int32_t nId, Variant& msgs,
                                     const std::string& sData) {
    // The messages are checked before the source is, so a bad array raises even when the object
    // holds no source.
    return writeOrFail(nType, nCategory, nId, insertsOf(msgs), dataOf(sData));
}

std::int32_t KxEventLog::LogEvent(std::int16_t nType, std::int16_t nCategory, std::int32_t nId, const std::string& sMsg,
                                  const std::string& sData) {
    // The message is the single insert, and it keeps its place even when empty.
    return writeOrFail(nType, nCategory, nId, {sMsg}, dataOf(sData));
}

std::int32_t KxEventLog::LogErrorCode(std::int16_t nCategory, const std::string& sClassMethod,
                                      std::int32_t nErrorCode) {
    // The code goes out twice: as signed decimal text in the second insert for the reader, and as
    // four raw bytes in the data.
    return writeOrFail(Type_Error, nCategory, ID_ErrorCode, {sClassMethod, std::to_string(nErrorCode)},
                       codeBytes(nErrorCode));
}

std::int32_t KxEventLog::LogErrorDescription(std::int16_t nCategory, const std::string& sClassMethod,
                                             std::int32_t nErrorCode, const std::string& sDescription) {
    // The first two inserts match those of LogErrorCode; the description follows as the third,
    // under its own message id.
    return writeOrFail(Type_Error, nCategory, ID_ErrorDescription,
                       {sClassMethod, std::to_string(nErrorCode), sDescription}, codeBytes(nErrorCode));
}

const DispatchTable& KxEventLog::dispatchTable() const {
    // The table is built once, on the first call, and then shared by all objects of the class.
    static const DispatchTable table = Dispatch<KxEventLog>()
                                           .method("ResetEventSource", &KxEventLog::ResetEventSource)
                                           .method("ReportEvent", &KxEventLog::ReportEvent)
                                           .method("LogEvent", &KxEventLog::LogEvent)
                                           .method("LogErrorCode", &KxEventLog::LogErrorCode)
                                           .method("LogErrorDescription", &KxEventLog::LogErrorDescription)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxRegLog.KxEventLog", KxEventLog);
// The versioned name creates the same class. The variable exists so that the registration runs
// during static initialization; its value is not read.
[[maybe_unused]] static const bool kxRegisteredVersioned = registerClass<KxEventLog>("KxRegLog.KxEventLog.1");

}  // namespace kx::reglog
