/*
 * Builds the field list of one ERP table from the database and offers it by position, by name and
 * for enumeration. Refresh drives it all: it reads the key names if they have not been read yet,
 * opens the table without rows, and turns each offered column into a SuppERPDataField. Both
 * database reads keep a failure until their objects are closed and only then raise it with the
 * list's own error number.
 */
#include "Server/ErpAssist/SuppERPDataFields.h"

#include <optional>

#include "Outside/OlderUtility/UtilityDataAccess.h"
#include "Outside/OlderUtility/UtilityDataSource.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/ErpAssist/ErpDatabase.h"
#include "Server/ErpAssist/ItemLookup.h"
#include "Server/ErpAssist/SuppERPDataField.h"
#include "Server/ErpAssist/SuppERPError.h"

namespace kx::erpassist {

KX_REGISTER_CLASS("ErpAssist03.SuppERPDataFields", SuppERPDataFields);

namespace {

constexpr std::int32_t kFieldsFailed = 50102;
constexpr std::int32_t kKeysFailed = 50104;
constexpr std::int32_t kCommandTimeout = 30;

}  // namespace

// Positions start at 1 and count only offered columns: if the second of three columns is left out,
// Item(2) is the third one. An unknown name or position gives a null reference.
std::shared_ptr<IERPDataField> SuppERPDataFields::Item(const Variant& p_vIndex) const {
    return itemAt(fields_, p_vIndex);
}

bool SuppERPDataFields::Refresh() {
    // The list is rebuilt from new objects, so a field obtained earlier lives on with its holder
    // but no longer belongs to the list, and values set on it are not carried over.
    fields_.clear();
    std::shared_ptr<ado::Connection> connection;
    std::shared_ptr<ado::Recordset> columns;
    std::optional<ComError> failure;
    try {
        if (!keyNames_) refreshIndexFields();
        connection = ErpDatabase::open(kCommandTimeout);
        // The listed spelling, not the caller's, goes into the SQL text and into the column test
        // below.
        const std::string table = ErpDatabase::listedTable(*connection, table_);
        columns = std::make_shared<ado::Recordset>();
        // The condition is never true, so no row is read, yet the recordset still describes all
        // columns of the table.
        columns->Open(Variant("Select * From " + connection->session().quotedName(table) + " Where 1=0"),
                      Variant(connection), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
        const auto fields = columns->Fields();
        for (std::int32_t i = 0; i < fields->Count(); ++i) {
            const auto column = fields->Item(Variant(i));
            if (!ErpDatabase::offeredColumn(table, column->Name())) continue;
            auto field = std::make_shared<SuppERPDataField>();
            // The name comes first because the setters of the type and the attributes use it in
            // their errors.
            field->setName(column->Name());
            field->setDataType(vb::CInt(Variant(column->Type())));
            // Names are compared exactly, case included, unlike the lookup in Item. A composite
            // key marks several fields.
            for (const std::string& key : *keyNames_)
                if (key == column->Name()) {
                    field->setIsKey(true);
                    break;
                }
            field->setAttributes(vb::CInt(Variant(column->Attributes())));
            fields_.push_back(field);
        }
    } catch (const ComError& e) {
        // Copied, because the caught error ends with its handler while its number is still needed
        // after the closing.
        failure = e;
    }
    // Runs on success and on failure alike; raising from inside the handler would leave the
    // connection to its destructor.
    ErpDatabase::closeQuietly(columns, connection);
    if (failure)
        SuppERPError::raise(kFieldsFailed, "SuppERPDataFields!ERPDataFields_Refresh",
                            {Variant(failure->number()), Variant(table_)});
    return true;
}

// The key names are read once per list: a failed read leaves an empty list, not a second attempt.
void SuppERPDataFields::refreshIndexFields() {
    // Refresh looks at whether keyNames_ holds a value, so the empty list must be in place before
    // anything below can raise.
    keyNames_.emplace();
    std::shared_ptr<ado::Recordset> keys;
    std::optional<ComError> failure;
    try {
        olderutility::UtilityDataAccess access;
        access.setConnectString(olderutility::UtilityDataSource().GetConnString("Ordavia"));
        keys = access.ExecProcRs("Kx_Select_PK_Fields", {Variant(table_)});
        // The state is tested first because a procedure that gives no rowset leaves the recordset
        // closed, and Eof on a closed recordset raises an error. The table then simply has no key
        // names.
        for (; keys->State() == ado::adStateOpen && !keys->Eof(); keys->MoveNext())
            keyNames_->push_back(vb::CStr(keys->Collect(Variant(0))));
    } catch (const ComError& e) {
        failure = e;
    }
    ErpDatabase::closeQuietly(keys, nullptr);
    if (failure)
        SuppERPError::raise(kKeysFailed, "SuppERPDataFields!RefreshIndexFields",
                            {Variant(failure->number()), Variant(table_)});
}

const DispatchTable& SuppERPDataFields::dispatchTable() const {
    // Several names lead to the same members, with and without the "ERPDataFields_" prefix. The
    // default member lets a caller index the list directly, without writing Item.
    static const DispatchTable table =
        Dispatch<SuppERPDataFields>()
            .prop("msERPDataObject", &SuppERPDataFields::msERPDataObject, &SuppERPDataFields::setMsERPDataObject)
            .prop("m_sERPDataObject", &SuppERPDataFields::msERPDataObject, &SuppERPDataFields::setMsERPDataObject)
            .prop("ERPDataFields_msERPDataObject", &SuppERPDataFields::msERPDataObject,
                  &SuppERPDataFields::setMsERPDataObject)
            .get("Count", &SuppERPDataFields::Count)
            .get("ERPDataFields_Count", &SuppERPDataFields::Count)
            .get("Item", &SuppERPDataFields::Item)
            .get("ERPDataFields_Item", &SuppERPDataFields::Item)
            .method("Refresh", &SuppERPDataFields::Refresh)
            .method("ERPDataFields_Refresh", &SuppERPDataFields::Refresh)
            .defaultMember("Item")
            .build();
    return table;
}

VariantList SuppERPDataFields::enumerate() {
    VariantList items;
    // Hands out references in list order. The result is a separate list, so a Refresh during an
    // enumeration does not change what the caller is walking through.
    for (const auto& field : fields_) items.emplace_back(std::static_pointer_cast<Object>(field));
    return items;
}

}  // namespace kx::erpassist
