// "KxRegLog.KxEventLog": writes entries into the Application event log under the source "Kx Component",
// their texts made from the library's own message table. The other components record through it the
// failures they cannot hand to a caller; the trace library's KxPOTrace is the same writer under its own
// source and table.
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Server/KxRegLog/MessageTable.h"
#include "Server/References/KxRegLog.h"

namespace kx::reglog {

class KxEventLog : public virtual IKxEventLog {
public:
    KxEventLog();

    // 0, or E_FAIL (raised) when the source cannot be registered: the object then holds none.
    std::int32_t ResetEventSource(const std::string& sSource) override;
    // The writing operations answer 1 when the entry was written and 0 when the log refused it, and raise
    // E_FAIL, writing nothing, when the object holds no source.
    std::int32_t ReportEvent(std::int16_t nType, std::int16_t nCategory, std::int32_t nId, Variant& msgs,
                             const std::string& sData) override;
    std::int32_t LogEvent(std::int16_t nType, std::int16_t nCategory, std::int32_t nId, const std::string& sMsg,
                          const std::string& sData) override;
    std::int32_t LogErrorCode(std::int16_t nCategory, const std::string& sClassMethod,
                              std::int32_t nErrorCode) override;
    std::int32_t LogErrorDescription(std::int16_t nCategory, const std::string& sClassMethod, std::int32_t nErrorCode,
                                     const std::string& sDescription) override;

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "KxEventLog"; }

protected:
    KxEventLog(const std::string& source, const MessageTable& messages);

    // One entry under the object's source: 1 written, 0 refused by the log; nothing when it holds no source.
    std::optional<std::int32_t> write(std::int16_t type, std::int16_t category, std::int32_t id,
                                      const std::vector<std::string>& inserts,
                                      const std::vector<std::uint8_t>& data = {}) const;
    // As write, with E_FAIL raised when the object holds no source.
    std::int32_t writeOrFail(std::int16_t type, std::int16_t category, std::int32_t id,
                             const std::vector<std::string>& inserts, const std::vector<std::uint8_t>& data) const;

private:
    // The source a writer holds after registering it; ResetEventSource may replace it while another thread
    // writes, so it is read and replaced under a lock.
    mutable std::mutex mutex_;
    std::optional<std::string> source_;
    const MessageTable& messages_;
};

// The four bytes of an error code, least significant first: the raw data of the error entries.
std::vector<std::uint8_t> codeBytes(std::int32_t code);

}  // namespace kx::reglog
