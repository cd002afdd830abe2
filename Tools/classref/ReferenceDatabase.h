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

namespace kx::ado {
class Connection;
}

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
    };
    // Nothing when no procedure has the name.
    std::optional<Columns> columnsOf(const std::string& procedure);
    // The rows of a statement, every value as text (Null as "").
    std::vector<std::vector<std::string>> rows(const std::string& sql);

private:
    std::filesystem::path folder_;
    std::shared_ptr<ado::Connection> connection_;
};

}  // namespace kx::classref
