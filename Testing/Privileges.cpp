#include "Testing/Privileges.h"

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"

namespace kx::test {
namespace {

void callProcedure(const std::string& connectionString, const std::string& name, const VariantList& values) {
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(connectionString);
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(Variant(connection));
    command->setCommandText(name);
    command->setCommandType(ado::adCmdStoredProc);
    Variant affected;
    command->Execute(affected, Variant(SafeArray::ofVariants(values)), ado::adExecuteNoRecords);
}

class UnreachableSecurity : public FakeSecurity {
public:
    void HasPrivilege(const std::string&, bool&) override { unreachable(); }
    void GetPrivilegeScope(const std::string&, std::int32_t&) override { unreachable(); }

private:
    [[noreturn]] static void unreachable() {
        raiseError(SecurityOutOfReach::kNumber, "SecurityService", "unreachable");
    }
};

}  // namespace

SecurityOutOfReach::SecurityOutOfReach()
    : fake_(ScopedClass::of<UnreachableSecurity>("KxSecurity03.SecurityService")) {}

void Privileges::grant(std::int32_t sysUserId, std::int32_t borgId, const std::string& code, std::int32_t scope) const {
    callProcedure(connectionString_, "SysUserPrivilege_Upd",
                  {Variant(sysUserId), Variant(borgId), Variant(code), Variant(static_cast<short>(scope))});
}

void Privileges::revoke(std::int32_t sysUserId, std::int32_t borgId, const std::string& code) const {
    callProcedure(connectionString_, "SysUserPrivilege_Del", {Variant(sysUserId), Variant(borgId), Variant(code)});
}

// The log lives in the security component's library, which the registry loads by ProgID: the
// same record its services write to.
PrivilegeQuestions::PrivilegeQuestions()
    : log_(queryInterface<IQuestionLog>(createObject("KxSecurity03.QuestionLog"))) {
    log_->Start();
}

PrivilegeQuestions::~PrivilegeQuestions() { log_->Stop(); }

std::vector<std::string> PrivilegeQuestions::asked() const { return log_->entries(); }

}  // namespace kx::test
