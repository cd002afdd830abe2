// The class reference: every class a caller can create by ProgID, with its members as its dispatch
// table has them, written as Markdown to docs/classes.md. Each line's types, Optional and ByRef marks and
// result are the compiled table's (the signature each row keeps); the argument names come from the C++
// declaration of the row's function, which must have those very types: a member whose declaration cannot
// be found, or differs from what was compiled, is a problem, and a reference with problems is not
// written. Members that return a recordset list its columns, and arguments and columns that hold a
// code name their code table (Columns.h, Codes.h). The test ClassReferenceIsCurrent compares the file
// with what this writes now, so a class added or changed without regenerating the file fails the tests.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Tools/classref/Codes.h"
#include "Tools/classref/ReferenceDatabase.h"
#include "Tools/classref/SourceIndex.h"

namespace kx::classref {

// The columns a reference lists for a member: its note lines read back. A member may list several
// procedures' rows (one line each), of which it hands back one.
struct ListedColumns {
    std::string progId;  // "KxCom03.TimeZone"
    std::string member;  // "GetList"
    std::vector<std::vector<std::string>> lists;
};
// Every member of a written reference whose note lists columns: "the rows of "P": `A`, `B`", "a recordset
// ..., with the fields `A`, `B`", each with the columns it adds; the columns the page writes, code links and
// other words in brackets are no more columns.
std::vector<ListedColumns> listedColumns(const std::string& reference);

class ClassReference {
public:
    // The columns of a procedure's result, nothing when no procedure has the name (ReferenceDatabase).
    using ColumnsOf = std::function<std::optional<ReferenceDatabase::Columns>(const std::string& procedure)>;
    struct Codes {
        CodeSet set;
        std::vector<CodeValue> values;
    };

    explicit ClassReference(const SourceIndex& sources, ColumnsOf columnsOf = {}, std::vector<Codes> codes = {})
        : sources_(sources), columnsOf_(std::move(columnsOf)), codes_(std::move(codes)) {}

    // The whole reference: every registered ProgID, by component; problems() says what could not be
    // checked against its declaration.
    std::string write();
    // A member's declarations, one line each, in Visual Basic's form
    // ("Function GetData(p_Session As IKxSession, Optional p_CustomData As Variant) As Boolean").
    // file: the .cpp that registers the class; className: its C++ name.
    std::vector<std::string> declarations(const std::string& file, const std::string& className,
                                          const std::string& member, const DispatchTable::Member& thunks);
    // What the lines of a member say no line can: the columns of the recordset it returns and the code
    // tables its arguments, its property and those columns hold, as Markdown list items ("- `GetList` ...").
    std::vector<std::string> notes(const std::string& file, const std::string& className, const std::string& member,
                                   const DispatchTable::Member& thunks);
    // The class whose members notes() is asked for next, with its table: which display columns its members
    // that take rows back read (write() calls it for every class).
    void beginClass(const std::string& file, const std::string& className, const DispatchTable& table) {
        readBack_ = readBack(file, className, table);
    }
    // The members found wrong or unchecked so far, one line each ("KxCom03.Address.GetData: ...").
    const std::vector<std::string>& problems() const { return problems_; }

    // The type a caller knows for a C++ parameter or result type: "const std::shared_ptr<IKxSession>&" ->
    // "IKxSession".
    static std::string callerType(std::string_view cppType);
    // The same for a compiled type: typeid(std::int32_t) -> "Long".
    static std::string callerType(const std::type_info& type);

private:
    struct Written {
        std::string line;
        std::vector<std::string> arguments;  // names, in order
        std::string function;                // the C++ owner::function behind it, "" for a row of its own
        std::vector<std::string> owners;
    };
    Written line(InvokeKind kind, const std::string& file, const std::string& className, const std::string& member,
                 const Signature& signature);
    void problem(const std::string& member, const std::string& text);
    // Where the rows of a member come from.
    struct Rows {
        std::vector<std::string> procedures;  // whose rows it hands back
        std::vector<std::string> built;       // the fields of a recordset it builds itself, by name
        std::vector<std::string> added;       // columns it adds to a procedure's rows by name
        std::string via;                      // "KxPO03.PurchaseOrder.GetItemsRS": another class's member
        bool nothing = false;                 // its function only returns nullptr
    };
    // A function searched for the procedure behind a member's rows.
    struct Place {
        std::string file;       // the .cpp that registers its class: its constants and table entries
        std::string className;  // the C++ class registered there: the front of a procedure suffix
        std::vector<std::string> owners;
        std::string function;
        std::string via;
    };
    // The rows a member hands back: the procedures its function's body names (quoted, in a text constant,
    // as a suffix of its class's name, or in a field of its class's table entry), else those of the
    // nearest function it calls that gives a recordset (a helper of its class, a member of a class it
    // creates by ProgID, a class it names), breadth first; or the fields of a recordset it builds.
    Rows rowsOf(const std::string& file, const std::string& className, const Written& written) const;
    void read(const Place& place, const std::string& body, Rows& rows) const;
    // The fields of a recordset made from a table of the file by a call whose result is handed back.
    std::vector<std::string> tableFields(const std::string& file, const std::string& body,
                                         const std::set<std::string>& returned) const;
    // The fields of a recordset a body hands back as a call makes it from a braced list of typed columns
    // (oneRow({{"PONum", ado::adVarWChar, 100, ...}, ...})).
    static std::vector<std::string> listedFields(const std::string& body);
    // The display columns a body of file adds to the rows it hands back, by name, in their order; depth: how
    // many functions of the file that make columns were followed to reach body.
    std::vector<std::string> addedColumns(const std::string& file, const std::string& body, int depth = 0) const;
    std::vector<Place> callsOf(const Place& place, const std::string& body, std::set<std::string>& seen) const;
    bool isProcedure(const std::string& name) const;
    bool givesRecordset(const std::vector<std::string>& owners, const std::string& function,
                        const std::string& near) const;
    const Registration* registered(const std::string& progId) const;
    // The names the members of a class that take a recordset read from it, each with the first such
    // member: a display column a page must fill for them ("UIDisplay_ReceivedQty" -> "SubmitReceipt").
    std::map<std::string, std::string> readBack(const std::string& file, const std::string& className,
                                                const DispatchTable& table) const;
    // "; the page writes `UIDisplay_ReceivedQty` when it hands the rows to `SubmitReceipt`, which reads
    // those" for the added columns a member of the class reads back, "" when none.
    std::string pageWrites(const std::vector<std::string>& added) const;
    // "[Requisition statuses](#requisition-statuses)" for a name that holds a code, "" otherwise.
    std::string codeLink(std::string_view name) const;
    // "`ReqID`, `ReqStatusID` ([Requisition statuses](#requisition-statuses))".
    std::string columnList(const std::vector<std::string>& columns) const;
    std::string codeSection() const;

    const SourceIndex& sources_;
    ColumnsOf columnsOf_;
    std::vector<Codes> codes_;
    mutable std::vector<Registration> registrations_;
    std::string progId_;                           // the class being written, for problems
    std::map<std::string, std::string> readBack_;  // its readBack()
    std::vector<std::string> problems_;
};

}  // namespace kx::classref
