// "KxPOResDeserializer03.POResDeserializer": reads a supplier's order response (an XML document) into
// the order-response records and hands them, with the order's dispatch reference, to the intake
// ("KxPOResAck03.POResCollector" SavePOResData), which applies them to the order. Its progress goes to
// the purchase-order trace ("KxTraceLog.KxPOTrace"), a failure as one event there; nothing is returned
// and nothing is raised unless the trace itself fails.
//
// The document is the supplier's: it is parsed with every DOCTYPE refused (and the size and depth
// limits of the installation), read from a file only below the intake folder (<installation
// root>/responses), never from a URL, and a price or quantity that is not wholly a number (blanks
// aside) fails it instead of storing its leading digits. Each call starts with a clear error record.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"
#include "Platform/xml/Document.h"
#include "Server/References/KxPOResDeserializer03.h"
#include "Server/References/KxTraceLog.h"
#include "Server/References/KxUtility03.h"

namespace kx::poresdeserializer {

class POResDeserializer : public virtual IPOResDeserializer {
public:
    // Makes the error record through the factory; a failure there fails the creation.
    POResDeserializer();

    void Deserialize(const std::string& Responsexml, const std::string& strRefId, const std::string& pErrorNumber,
                     const std::string& pErrorDesc) override;

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "POResDeserializer"; }

private:
    struct Gathered;

    void trace(const std::string& message);
    xml::NodeRef loadedDocument(const std::string& xml);
    // The three reading steps record their faults in the error record; a fault found there ends the call.
    void headerStep(xml::NodeRef header, Gathered& gathered);
    void summaryStep(xml::NodeRef summary, Gathered& gathered);
    void lineStep(const std::vector<_xmlNode*>& lines, Gathered& gathered);
    void failOnRecordedFault() const;
    void handOver(const std::string& refId, const Gathered& gathered);
    void setError(const std::string& location, std::int32_t number, const std::string& description,
                  const std::string& source);

    std::shared_ptr<IKxError> error_;
    std::shared_ptr<IKxPOTrace> trace_;
    // "MSXML2.DOMDocument", walked directly: its nodes are valid while it holds the document read.
    std::shared_ptr<xml::Document> document_;
};

}  // namespace kx::poresdeserializer
