// "kx poresponse FILE|- REF": stands in for the service that receives supplier order responses. It
// hands the document in FILE ("-": standard input) with the order's dispatch reference REF to the
// order-response reader, as that service does, and tells what became of it: the reader answers only
// through the purchase-order trace, whose failure event the command also prints.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace kx::poresponsecmd {

void printUsage(std::ostream& out);
// 0 when the response was applied, 1 when the reader wrote a failure (on err).
int runPoResponseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kx::poresponsecmd
