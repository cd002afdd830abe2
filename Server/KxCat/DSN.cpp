/*
 * Fetches one number, the data-access time-out, and keeps its text per thread, so that later calls
 * on that thread run no query.
 */
#include "Server/KxCat/DSN.h"

#include <string>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::cat::DSN {

std::int32_t GetTimeOut(const std::shared_ptr<IKxSession>& session) {
    thread_local std::string kept;
    if (kept.empty()) {
        try {
            kept = std::to_string(GetTimeOutUtility(session));
        } catch (...) {
            // A failed read is kept like a good one: the text "0" is not empty, so the check above
            // stays false and this thread never asks again.
            kept.assign(1, '0');
        }
    }
    return vb::CLng(Variant(kept));
}

// An empty connection string leaves the executor on the installation's default one.
std::int32_t GetTimeOutUtility(const std::shared_ptr<IKxSession>& session) {
    try {
        const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
        const std::string connection = utility::required(session).ConnectionString();
        if (!connection.empty()) data->setConnString(connection);
        data->setTimeOut(0);
        const auto rows = data->SqlExecSpRs(
            "AppIni_Sel", ParamArray{{Variant("Ordavia"), Variant("DataAccess"), Variant("TimeOut")}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        if (!rows || rows->Eof()) return 0;
        const Variant value = rows->Collect(Variant("Value"));
        const std::string text = vb::Trim(vb::NullToString(value));
        // Val reads the leading number and ignores what follows, so "30 sec" gives 30 and text
        // without a leading number gives 0. A null or blank value gives 0 as well.
        return text.empty() ? 0 : vb::CLng(Variant(vb::Val(text)));
    } catch (...) {
        const ComError e = utility::currentError();
        std::string source = "GetTimeOutUtility ";
        source.append(e.source());
        throw ComError(e.number(), source, e.description());
    }
}

}  // namespace kx::cat::DSN
