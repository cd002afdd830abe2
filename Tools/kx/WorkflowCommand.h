// "kx workflow notify" and "kx workflow escalate": one reminder or escalation pass of the workflow
// notifier over the tenants of the host's tenant list, on the procedures' clock. Meant for a timer
// (README: systemd units); two runs over the same tenant at once take turns.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace kx::workflow {

void printUsage(std::ostream& out);
// 0 when the pass ran to its end (single steps that failed are in the event log), 1 when it ended
// early (the reason on err), 2 for a misuse (raises cli::UsageError).
int runWorkflowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kx::workflow
