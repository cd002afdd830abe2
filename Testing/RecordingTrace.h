// A purchase-order trace for tests ("KxTraceLog.KxPOTrace" under a ScopedClass): it keeps the trace
// messages and the events written to it, in order, instead of writing them to the event log. Threads
// that trace at once (two responses to one order) write one after the other; the lists are read once
// they are done.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "Server/References/KxTraceLog.h"

namespace kx::test {

class RecordingTrace : public IKxPOTrace {
public:
    std::vector<std::string> messages;  // the texts of TraceMessage
    std::vector<std::string> types;     // the type of each message, as "4"
    std::vector<std::string> events;    // "type/category/id message" of LogEvent

    std::int32_t ResetEventSource(const std::string&) override { return 1; }
    std::int32_t ReportEvent(std::int16_t, std::int16_t, std::int32_t, Variant&, const std::string&) override {
        return 1;
    }
    std::int32_t LogEvent(std::int16_t type, std::int16_t category, std::int32_t id, const std::string& message,
                          const std::string&) override {
        const std::lock_guard hold(mutex_);
        events.push_back(std::to_string(type) + "/" + std::to_string(category) + "/" + std::to_string(id) + " " +
                         message);
        return 1;
    }
    std::int32_t LogErrorCode(std::int16_t, const std::string&, std::int32_t) override { return 1; }
    std::int32_t LogErrorDescription(std::int16_t, const std::string&, std::int32_t, const std::string&) override {
        return 1;
    }
    std::int32_t StartPOTrace(std::int16_t, const std::string&) override { return 1; }
    std::int32_t POReachAt(std::int16_t, const std::string&, const std::string&) override { return 1; }
    std::int32_t POSendSuccess(std::int16_t, const std::string&) override { return 1; }
    std::int32_t POSendFail(std::int16_t, const std::string&, const std::string&) override { return 1; }
    std::int32_t TraceMessage(std::int16_t type, std::int16_t, const std::string& message) override {
        const std::lock_guard hold(mutex_);
        messages.push_back(message);
        types.push_back(std::to_string(type));
        return 1;
    }
    void SetTraceLevel(std::int16_t) override {}

private:
    std::mutex mutex_;
};

}  // namespace kx::test
