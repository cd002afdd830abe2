#include "Tools/kx/PoResponseCommand.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "Platform/cli/CommandLine.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/VbErrors.h"
#include "Platform/xml/ParseLimits.h"
#include "Server/References/KxTraceLog.h"

namespace kx::poresponsecmd {
namespace {

// The installation's trace, with the failure events kept for the command to print.
class EchoingTrace : public IKxPOTrace {
public:
    explicit EchoingTrace(std::shared_ptr<IKxPOTrace> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> failures;

    std::int32_t ResetEventSource(const std::string& source) override { return inner_->ResetEventSource(source); }
    std::int32_t ReportEvent(std::int16_t type, std::int16_t category, std::int32_t id, Variant& strings,
                             const std::string& data) override {
        return inner_->ReportEvent(type, category, id, strings, data);
    }
    std::int32_t LogEvent(std::int16_t type, std::int16_t category, std::int32_t id, const std::string& message,
                          const std::string& data) override {
        failures.push_back(message);
        return inner_->LogEvent(type, category, id, message, data);
    }
    std::int32_t LogErrorCode(std::int16_t category, const std::string& location, std::int32_t number) override {
        return inner_->LogErrorCode(category, location, number);
    }
    std::int32_t LogErrorDescription(std::int16_t category, const std::string& location, std::int32_t number,
                                     const std::string& description) override {
        return inner_->LogErrorDescription(category, location, number, description);
    }
    std::int32_t StartPOTrace(std::int16_t category, const std::string& po) override {
        return inner_->StartPOTrace(category, po);
    }
    std::int32_t POReachAt(std::int16_t category, const std::string& po, const std::string& where) override {
        return inner_->POReachAt(category, po, where);
    }
    std::int32_t POSendSuccess(std::int16_t category, const std::string& po) override {
        return inner_->POSendSuccess(category, po);
    }
    std::int32_t POSendFail(std::int16_t category, const std::string& po, const std::string& reason) override {
        return inner_->POSendFail(category, po, reason);
    }
    std::int32_t TraceMessage(std::int16_t type, std::int16_t category, const std::string& message) override {
        return inner_->TraceMessage(type, category, message);
    }
    void SetTraceLevel(std::int16_t level) override { inner_->SetTraceLevel(level); }

private:
    std::shared_ptr<IKxPOTrace> inner_;
};

// The document, read up to the size the XML settings allow ([XML] MaxDocumentBytes): a larger one is
// refused before it is read whole and copied on its way to the parser, which would refuse it anyway.
std::string readDocument(const std::string& file) {
    const std::int64_t maxBytes = xml::ParseLimits::fromSettings().maxBytes;
    const auto tooLarge = [&] {
        return ComError(vbErrInvalidCall, "kx poresponse",
                        "The document is larger than the " + std::to_string(maxBytes) + " bytes allowed.");
    };
    std::ifstream opened;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened) throw ComError(vbErrFileNotFound, "kx poresponse", "File not found: " + file);
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec && size > static_cast<std::uintmax_t>(maxBytes)) throw tooLarge();
    }
    std::istream& in = file == "-" ? std::cin : opened;
    std::string text;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
        if (static_cast<std::int64_t>(text.size()) > maxBytes) throw tooLarge();
    }
    return text;
}

}  // namespace

void printUsage(std::ostream& out) {
    out << "usage: kx poresponse FILE|- REF\n"
           "  Hands a supplier's order response (FILE, \"-\" for standard input) with the order's dispatch\n"
           "  reference REF to the order-response reader, as the receiving service does, and tells whether it\n"
           "  was applied; a failure is also written to the purchase-order trace.\n";
}

int runPoResponseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const cli::CommandLine line(args, {});
    if (line.helpAsked()) {
        printUsage(out);
        return 0;
    }
    line.expectOperands(2, 2);
    const std::string document = readDocument(line.operands()[0]);
    const std::string& reference = line.operands()[1];

    const auto trace = std::make_shared<EchoingTrace>(queryInterface<IKxPOTrace>(createObject("KxTraceLog.KxPOTrace")));
    ClassRegistry::instance().add("KxTraceLog.KxPOTrace", [trace] { return std::static_pointer_cast<Object>(trace); });
    const ObjectPtr reader = createObject("KxPOResDeserializer03.POResDeserializer");
    callMember(reader, "Deserialize", {Variant(document), Variant(reference), Variant(""), Variant("")});
    if (trace->failures.empty()) {
        out << "The response to " << reference << " was applied.\n";
        return 0;
    }
    for (const auto& failure : trace->failures) err << "kx poresponse: " << failure << "\n";
    return 1;
}

}  // namespace kx::poresponsecmd
