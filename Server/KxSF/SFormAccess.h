// The private worker of the smart-form library: asks the user's privilege against the line's
// document, runs the procedures and replaces a line's values in one transaction. Created for one
// call of SFormReqItem and released after it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::ado {
class Recordset;
}

namespace kx::sf {

// One own message: its number less vbObjectError and its English text.
struct Message {
    std::int16_t id = 0;
    std::string text;
};

// The lines of one kind of document: their procedures, privilege and messages.
struct FormLines {
    const utility::DocumentKind* document;  // whose owner the privileges are asked against
    std::string values;                     // "SmartFormReqItem": the procedures' prefix
    std::vector<std::string> codes;         // one that covers the document is enough
    std::string read, save;                 // the operations' names: "GetValues", "Save"
    Message readRefusal, saveRefusal;
    std::vector<std::string> columns;  // the columns of the values' rows
};

extern const FormLines kReqLines;
extern const FormLines kPOLines;

class SFormAccess : public utility::ClassFrame {
public:
    SFormAccess();

    // The form's fields; an empty recordset for a form without fields. Nothing on failure.
    std::shared_ptr<ado::Recordset> GetDescription(const std::shared_ptr<IKxSession>& p_Session,
                                                   std::int32_t nSmartFormID);
    // A line's values; an empty recordset for a line without values. Nothing on failure.
    std::shared_ptr<ado::Recordset> values(const FormLines& lines, const std::shared_ptr<IKxSession>& p_Session,
                                           std::int32_t document, std::int32_t line, std::int32_t form);
    // Replaces a line's values: True when the new set is stored whole, False with the old set kept.
    bool save(const FormLines& lines, const std::shared_ptr<IKxSession>& p_Session, std::int32_t document,
              std::int32_t line, std::int32_t form, const Variant& names, const Variant& values);

    const DispatchTable& dispatchTable() const override;

private:
    // Raises the refusal unless one of the codes covers the document's owner and organization.
    // No document: the plain question, in the user's own organization.
    void require(const std::shared_ptr<IKxSession>& session, const utility::DocumentKind* document, std::int32_t id,
                 const std::vector<std::string>& codes, const Message& refusal, const std::string& source);
    std::shared_ptr<ado::Recordset> rows(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                         const ParamArray& values, const std::vector<std::string>& columns);
};

}  // namespace kx::sf
