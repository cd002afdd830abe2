// "KxTraceLog.KxPOTrace": the progress of purchase-order processing in the Application event log under
// the source "Kx PO Trace" (an order's start, the places it reaches, its success or failure, free trace
// messages), as much of it as the process's trace level lets through. It writes the five event-log
// operations of KxEventLog as they are, ungated, under its own source and message table.
#pragma once
#include <cstdint>
#include <string>

#include "Server/KxRegLog/KxEventLog.h"
#include "Server/References/KxTraceLog.h"

namespace kx::tracelog {

class KxPOTrace : public reglog::KxEventLog, public virtual IKxPOTrace {
public:
    // Reads the trace level from "SOFTWARE\Velmora\PO" "Trace Level" when the process has none yet.
    KxPOTrace();

    std::int32_t StartPOTrace(std::int16_t nCategory, const std::string& sPOID) override;
    std::int32_t POReachAt(std::int16_t nCategory, const std::string& sPOID, const std::string& sLocation) override;
    std::int32_t POSendSuccess(std::int16_t nCategory, const std::string& sPOID) override;
    std::int32_t POSendFail(std::int16_t nCategory, const std::string& sPOID, const std::string& sReason) override;
    std::int32_t TraceMessage(std::int16_t nType, std::int16_t nCategory, const std::string& sMessage) override;
    // For every object of the process at once; a level below 0 makes the next new object read the registry.
    void SetTraceLevel(std::int16_t nLevel) override;

    // The process's trace level: -1 until read or set.
    static std::int16_t traceLevel();

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "KxPOTrace"; }

private:
    // Writes the entry when the level is above `below`: 1 written, 0 not written.
    std::int32_t trace(int below, std::int16_t type, std::int16_t category, std::int32_t id,
                       const std::vector<std::string>& inserts) const;
};

}  // namespace kx::tracelog
