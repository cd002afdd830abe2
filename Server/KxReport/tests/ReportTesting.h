// The report tests' fixture, on the attachment tests' one (the access table's users and the two
// organizations' requisitions and orders): the report privileges of every user of the table, a
// session of a user as a report page holds it, and readers of what a report class wrote.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxAttach/tests/AttachmentTesting.h"
#include "Server/References/KxReport03.h"

namespace kx::test {

class ReportTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        if (IsSkipped()) return;
        const Privileges grants(db().connectionString());
        for (const char* code : {"rpq", "rpo"}) {
            grants.grant(clerk_, root_, code, 0);
            grants.grant(buyer_, east_, code, 1);
            grants.grant(stranger_, elsewhere_, code, 4);
            grants.grant(director_, root_, code, 2);
            grants.grant(approver_, root_, code, 2);
        }
    }

    // A session of the user in the organization under a GUID of its own, in a language and country.
    std::shared_ptr<IKxSession> reporter(std::int32_t user, std::int32_t borg, const std::string& language = "en",
                                         const std::string& country = "US") {
        auto s = as(user, borg);
        s->setSessionGUID(nextGuid());
        s->setLanguageCode(language);
        s->setCountryCode(country);
        s->setLocaleID(1033);
        return s;
    }
    std::string nextGuid() {
        char text[37];
        std::snprintf(text, sizeof text, "5E551011-0000-4000-8000-%012d", ++guids_);
        return text;
    }
    std::filesystem::path reports() const { return home() / "reports"; }
    std::size_t reportFiles() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(reports())) count += entry.is_regular_file();
        return count;
    }
    // The rows of one column of a recordset, joined by "|"; "nothing" for no recordset.
    static std::string column(const std::shared_ptr<ado::Recordset>& rows, const std::string& name) {
        if (!rows) return "nothing";
        std::string out;
        for (auto& rs = *rows; !rs.Eof(); rs.MoveNext()) {
            const Variant value = rs.Collect(Variant(name));
            out += (out.empty() ? "" : "|") + (value.isNull() ? std::string("Null") : vb::CStr(value));
        }
        return out;
    }

private:
    int guids_ = 0;
};

}  // namespace kx::test
