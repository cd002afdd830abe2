// The interface of the trace library KxTraceLog: the progress of purchase-order processing in the event
// log under the source "Kx PO Trace", gated by one trace level for the whole process. Created by ProgID
// "KxTraceLog.KxPOTrace"; it offers the five event-log operations of KxRegLog besides its own.
#pragma once
#include "Server/References/KxRegLog.h"

namespace kx {

class IKxPOTrace : public virtual IKxEventLog {
public:
    // Each returns 1 when it wrote its entry and 0 when it wrote nothing (level too low, no source, or the
    // log refused the entry).
    virtual std::int32_t StartPOTrace(std::int16_t nCategory, const std::string& sPOID) = 0;
    virtual std::int32_t POReachAt(std::int16_t nCategory, const std::string& sPOID, const std::string& sLocation) = 0;
    virtual std::int32_t POSendSuccess(std::int16_t nCategory, const std::string& sPOID) = 0;
    virtual std::int32_t POSendFail(std::int16_t nCategory, const std::string& sPOID, const std::string& sReason) = 0;
    virtual std::int32_t TraceMessage(std::int16_t nType, std::int16_t nCategory, const std::string& sMessage) = 0;
    virtual void SetTraceLevel(std::int16_t nLevel) = 0;
};

}  // namespace kx
