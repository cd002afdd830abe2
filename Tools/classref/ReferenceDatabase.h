// A database made for the class reference: the product's migrations and seed data on SQLite, in a
// temporary folder removed with the object. The reference reads from it the columns each procedure's
// result has (the procedure run with empty values of its parameters' types, in a transaction rolled back)
// and the code tables.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/com/Variant.h"

namespace kx::ado {
class Connection;
struct ProcedureInfo;
}  // namespace kx::ado

namespace kx::classref {

class ReferenceDatabase {
public:
    ReferenceDatabase();
    ~ReferenceDatabase();
    ReferenceDatabase(const ReferenceDatabase&) = delete;
    ReferenceDatabase& operator=(const ReferenceDatabase&) = delete;

    struct Columns {
        std::vector<std::string> names;  // of the first result that is a row set; none when it gives none
        std::string failure;             // the error the run raised, "" when it ran
        std::vector<Variant> arguments;  // the stored values it ran with when it refuses empty ones
        bool runsStatement = false;      // it runs the statement its caller gives ("sp_executesql": @stmt)
    };
    // Nothing when no procedure has the name. A procedure that refuses empty values runs once more with
    // the first row of a table that has a column of each parameter's name, or failing that of each but the
    // last, which takes its empty value (ReportParam for "Report_Lst_Pick"), the values it was made to take.
    std::optional<Columns> columnsOf(const std::string& procedure);
    // The rows of a statement, every value as text (Null as "").
    std::vector<std::vector<std::string>> rows(const std::string& sql);

private:
    Columns run(const ado::ProcedureInfo& info, const std::vector<Variant>& values);
    std::optional<std::vector<Variant>> storedRowFor(const ado::ProcedureInfo& info);
    std::optional<std::vector<Variant>> firstRowNaming(const std::vector<std::string>& columns);

    std::filesystem::path folder_;
    std::shared_ptr<ado::Connection> connection_;
};

}  // namespace kx::classref
