/*
 * Writes purchase-order events to the event log as far as one process-wide level permits. The
 * constructor fills that level from the registry while it is negative. Each trace operation then
 * hands its event id, inserts and a threshold to trace, which compares the threshold with the
 * level and passes the entry on to the inherited write. Failures pass from level 0, start and
 * success from level 1, reached places and free messages from level 2. The class is registered
 * under two names, and its dispatch table lets callers reach the same methods by name.
 */
#include "Server/KxTraceLog/KxPOTrace.h"

#include <atomic>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/win/Registry.h"

namespace kx::tracelog {

namespace {

// Each row holds an id and two wordings of one message: en_US takes the first, en_GB the second.
// Inserts replace %1, %2 and %3 in order, so an operation's insert list must keep the order its
// row expects.
constexpr reglog::EventMessage kTraceMessages[] = {
    {1, "General", "General"},
    {2, "PO local service", "In Local PO Service"},
    {3, "PO to Mercavo service", "To Mercavo PO Service"},
    {4, "Price check service", "Price Check Service"},
    {5, "PO response service", "PO Response Service"},
    {257, "%1", "%1"},
    {258, "Error in %1 \r\nError Code = %2", "%1 Error \r\nError Code=%2"},
    {259, "Error in %1 \r\nError Code = %2 \r\nDescription: %3", "(%1) Error Code=%2 \r\nDescription: %3"},
    {513, "Start PO %1 Processing", "Start PO %1 Processing"},
    {514, "PO %1 Processing Success", "PO %1 Processing Success"},
    {515, "PO %1 Processing Error %2", "PO %1 Processing Error %2"},
    {516, "PO %1  Reach at %2", "PO %1  Reach at %2"},
};

constexpr reglog::MessageTable kTraceTable{kTraceMessages};

// One level for the whole process, -1 until the first object reads it (or a caller sets it).
std::atomic<std::int16_t> traceLevel_{-1};

// The low 16 bits of the registry's value as a signed number; 0 when there is no DWORD value.
std::int16_t levelInRegistry() {
    try {
        const auto value = win::Registry().read("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO", "Trace Level");
        if (!value || value->type != win::RegType::DWord) return 0;
        // 65537 (0x10001) keeps 1, while 65535 (0xFFFF) becomes -1, which leaves the level unread
        // for the next object.
        return static_cast<std::int16_t>(value->dword & 0xFFFF);
    } catch (const ComError&) {
        return 0;  // an unreadable store counts as a missing value
    }
}

}  // namespace

KxPOTrace::KxPOTrace() : KxEventLog("Kx PO Trace", kTraceTable) {
    if (traceLevel_ < 0) traceLevel_ = levelInRegistry();
}

std::int16_t KxPOTrace::traceLevel() { return traceLevel_; }

void KxPOTrace::SetTraceLevel(std::int16_t nLevel) { traceLevel_ = nLevel; }

std::int32_t KxPOTrace::trace(int below, std::int16_t type, std::int16_t category, std::int32_t id,
                              const std::vector<std::string>& inserts) const {
    // With level 1, threshold 0 passes and threshold 1 stops here. An empty result of write also
    // becomes 0, so callers cannot tell a closed gate from an entry that was not written.
    if (traceLevel_ <= below) return 0;
    return write(type, category, id, inserts).value_or(0);
}

std::int32_t KxPOTrace::StartPOTrace(std::int16_t nCategory, const std::string& sPOID) {
    return trace(0, Type_Audit_Success, nCategory, ID_StartPo, {sPOID});
}

std::int32_t KxPOTrace::POReachAt(std::int16_t nCategory, const std::string& sPOID, const std::string& sLocation) {
    return trace(1, Type_Information, nCategory, ID_PoReachAt, {sPOID, sLocation});
}

std::int32_t KxPOTrace::POSendSuccess(std::int16_t nCategory, const std::string& sPOID) {
    return trace(0, Type_Information, nCategory, ID_PoDispSuccess, {sPOID});
}

std::int32_t KxPOTrace::POSendFail(std::int16_t nCategory, const std::string& sPOID, const std::string& sReason) {
    return trace(-1, Type_Error, nCategory, ID_PoDispError, {sPOID, sReason});
}

std::int32_t KxPOTrace::TraceMessage(std::int16_t nType, std::int16_t nCategory, const std::string& sMessage) {
    return trace(1, nType, nCategory, ID_String, {sMessage});
}

const DispatchTable& KxPOTrace::dispatchTable() const {
    // Built once, on first use. The qualified base call matters: an unqualified one would be
    // virtual and come back into this method while the table is still being built.
    static const DispatchTable table = Dispatch<KxPOTrace>()
                                           .extends(KxEventLog::dispatchTable())
                                           .method("StartPOTrace", &KxPOTrace::StartPOTrace)
                                           .method("POReachAt", &KxPOTrace::POReachAt)
                                           .method("POSendSuccess", &KxPOTrace::POSendSuccess)
                                           .method("POSendFail", &KxPOTrace::POSendFail)
                                           .method("TraceMessage", &KxPOTrace::TraceMessage)
                                           .method("SetTraceLevel", &KxPOTrace::SetTraceLevel)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxTraceLog.KxPOTrace", KxPOTrace);
[[maybe_unused]] static const bool kxRegisteredVersioned = registerClass<KxPOTrace>("KxTraceLog.KxPOTrace.1");

}  // namespace kx::tracelog
