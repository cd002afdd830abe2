// The part of the class frame that the three stored-procedure executors share: the connection
// string with its fallback to the default one and its Oracle 8 note, the session, the time-out,
// NoRows, the type mapping, the cleaning of provider texts, and the reading of results.
#pragma once
#include <memory>
#include <string>

#include "Platform/ado/AdoEnums.h"
#include "Server/KxUtility/ClassFrame.h"

namespace kx::ado {
class Command;
class Recordset;
}  // namespace kx::ado

namespace kx::utility {

// The options of a stored procedure run for its effect only, so the provider builds no result set.
inline constexpr std::int32_t kStoredProcedureWithoutRecords = ado::adCmdStoredProc | ado::adExecuteNoRecords;

class Executor : public ClassFrame, public virtual IKxExecutor {
public:
    std::string ConnString() override;
    void setConnString(const std::string& value) override;
    std::shared_ptr<IKxSession> Session() const override { return session_; }
    void setSession(const std::shared_ptr<IKxSession>& value) override;
    std::int32_t TimeOut() const override { return timeOut_; }
    void setTimeOut(std::int32_t seconds) override { timeOut_ = seconds; }
    bool NoRows() const override { return noRows_; }
    std::int32_t VarTypeToAdo(const Variant& p_Value, const Variant& p_CustomData = Variant::missing()) override;

    // The frame's members and those of IKxExecutor, for a class's dispatch table to extend.
    static const DispatchTable& executorMembers();

protected:
    explicit Executor(std::string name);

    // On an Oracle 8 connection the provider's texts are shortened to their message.
    std::string recordedDescription(const std::string& description) const override;

    bool oracle() const { return oracle_; }
    void setNoRows(bool value) { noRows_ = value; }
    // The settings that every executor's Clear resets: no connection string, NoRows True,
    // Success False, a time-out of 30 seconds.
    void clearSettings();

    // Column 0 of the current row as an identity: Null gives 0, a value that does not convert raises.
    static std::int32_t identityOf(ado::Recordset& result);
    // Columns first .. last of the current row into the elements of the same index of the caller's
    // array of Variants, unconverted, counted in a 16-bit integer as the convention does.
    static void copyColumns(ado::Recordset& result, Variant& array, std::int32_t first, std::int32_t last);
    // The value of a command's parameter into a list element: through to the caller's variable
    // (converted to its type) when the element refers to one.
    static void storeOutput(ado::Command& command, std::int32_t position, Variant& element);

private:
    std::string connString_;
    bool oracle_ = false;
    std::shared_ptr<IKxSession> session_;
    std::int32_t timeOut_ = 30;
    bool noRows_ = true;
};

}  // namespace kx::utility
