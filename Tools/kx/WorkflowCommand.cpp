#include "Tools/kx/WorkflowCommand.h"

#include <ostream>

#include "Platform/cli/CommandLine.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"

namespace kx::workflow {
namespace {

Variant call(Object& object, const char* member, InvokeKind kind = InvokeKind::PropertyGet) {
    VariantList none;
    return object.invoke(member, kind, none);
}

}  // namespace

void printUsage(std::ostream& out) {
    out << "usage: kx workflow notify|escalate\n"
           "  notify    reminds the approvers of the steps due for a reminder (message 12816)\n"
           "  escalate  hands overdue steps to the approver's supervisor, or tells the workflow\n"
           "            administrator when there is none (tenants with EscalationEnabled = 1)\n"
           "  Each runs one pass over the tenants that KxINFO03.INI [KxService] EBOList names (all when\n"
           "  empty or \"*\"), as the tenant's workflow service user (Ordavia/Workflow/ServiceUser). What\n"
           "  fails for a single step goes to the event log.\n";
}

int runWorkflowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const cli::CommandLine line(args, {});
    if (line.helpAsked()) {
        printUsage(out);
        return 0;
    }
    line.expectOperands(1, 1);
    const std::string& pass = line.operands()[0];
    if (pass != "notify" && pass != "escalate") throw cli::UsageError("unknown pass '" + pass + "'");
    const ObjectPtr notifier = createObject("KxWF03.EmailNotifier");
    const bool ran =
        vb::CBool(call(*notifier, pass == "notify" ? "EmailNotification" : "EscalationAndEmail", InvokeKind::Method));
    if (!ran) {
        const ObjectPtr error = call(*notifier, "Error").rawObject();
        err << "kx workflow " << pass << ": the pass ended early: " << vb::CStr(call(*error, "Description")) << " ("
            << vb::CStr(call(*error, "Location")) << ")\n";
        return 1;
    }
    out << (pass == "notify" ? "Reminder" : "Escalation") << " pass done.\n";
    return 0;
}

}  // namespace kx::workflow
