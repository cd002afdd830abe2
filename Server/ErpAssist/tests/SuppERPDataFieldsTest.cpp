// The field lists: columns, types and keys of product tables, set-once properties, and names that are
// not those of a listed table.
#include <gtest/gtest.h>

#include "Outside/OlderUtility/UtilityDataAccess.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/VbString.h"
#include "Testing/ErpTesting.h"

namespace kx::erpassist::test {
namespace {

TEST(SuppERPDataField, NameTypeAndAttributesAreSetOnce) {
    auto field = create<IERPDataField>("ErpAssist03.SuppERPDataField");
    field->setDataType(-1);  // still "not set"
    field->setDataType(202);
    EXPECT_EQ(raised([&] { field->setDataType(3); }),
              "50101 SuppERPDataField!ERPDataField_DataType: The property of data field  is set already and cannot "
              "change.");
    EXPECT_EQ(field->DataType(), 202);
    field->setName("");
    field->setName("UOMID");
    field->setAttributes(104);
    struct Case {
        const char* name;
        std::function<void()> let;
        const char* source;
    } cases[] = {
        {"Name", [&] { field->setName("Other"); }, "SuppERPDataField!ERPDataField_Name"},
        {"DataType", [&] { field->setDataType(3); }, "SuppERPDataField!ERPDataField_DataType"},
        {"Attributes", [&] { field->setAttributes(0); }, "SuppERPDataField!ERPDataField_Attributes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raised(c.let), std::string("50101 ") + c.source +
                                     ": The property of data field UOMID is set already and cannot change.")
            << c.name;
    EXPECT_EQ(field->Name(), "UOMID");
    EXPECT_EQ(field->Attributes(), 104);
    field->setIsKey(true);
    field->setIsKey(false);
    field->setValue(Variant("EA"));
    field->setValue(Variant::null());
    EXPECT_TRUE(field->Value().isNull());
}

class ErpDataFields : public ErpTest {};

TEST_P(ErpDataFields, ColumnsTypesAndKeysOfProductTables) {
    struct Case {
        const char* table;
        std::int16_t count;
        const char* first;
        std::int16_t firstType;
        std::vector<std::string> keys;
    } cases[] = {
        {"Cat_PartInfo", 13, "PartID", ado::adInteger, {"PartID"}},
        {"uom", 6, "UOMID", ado::adVarWChar, {"UOMID"}},
        {"BorgUser", 8, "BorgID", ado::adInteger, {"BorgID", "SysUserID"}},
        {"AppIni", 5, "AppName", ado::adVarWChar, {}},  // no primary key
    };
    for (const Case& c : cases) {
        auto fields = fieldsOf(c.table);
        ASSERT_EQ(fields->Count(), c.count) << c.table;
        // PostgreSQL gives a column the first spelling the schema scripts use for it ("UomID").
        EXPECT_EQ(vb::UCase(fields->Item(Variant(1))->Name()), vb::UCase(c.first)) << c.table;
        EXPECT_EQ(fields->Item(Variant(1))->DataType(), c.firstType) << c.table;
        EXPECT_EQ(fields->Item(Variant(vb::UCase(c.first))), fields->Item(Variant(1))) << c.table;
        std::vector<std::string> keys;
        for (std::int16_t i = 1; i <= fields->Count(); ++i)
            if (fields->Item(Variant(i))->IsKey()) keys.push_back(vb::UCase(fields->Item(Variant(i))->Name()));
        std::vector<std::string> expected;
        for (const auto& key : c.keys) expected.push_back(vb::UCase(key));
        EXPECT_EQ(keys, expected) << c.table;
        EXPECT_EQ(fields->Item(Variant(0)), nullptr);
        EXPECT_EQ(fields->Item(Variant(c.count + 1)), nullptr);
        EXPECT_EQ(fields->Item(Variant("NoSuchColumn")), nullptr);
    }
}

TEST_P(ErpDataFields, ASecondRefreshMakesNewFieldObjects) {
    auto fields = create<IERPDataFields>("ErpAssist03.SuppERPDataFields");
    EXPECT_EQ(fields->Count(), 0);
    fields->setMsERPDataObject("UOM");
    EXPECT_TRUE(fields->Refresh());
    auto before = fields->Item(Variant("BuyerDesc"));
    before->setValue(Variant("Each"));
    EXPECT_TRUE(fields->Refresh());
    EXPECT_NE(fields->Item(Variant("BuyerDesc")), before);
    EXPECT_TRUE(fields->Item(Variant("BuyerDesc"))->Value().isEmpty());
    EXPECT_EQ(vb::CStr(before->Value()), "Each");
}

// Only the names of the table list reach the database: text riding on a name, views, the security
// tables and unknown names all fail as a table the list does not hold, and nothing else runs.
TEST_P(ErpDataFields, NamesOutsideTheTableListAreRefused) {
    for (const char* name : {"Borg; DELETE FROM Borg", "Borg\"; DELETE FROM Borg; --", "ReconcilePOView", "UserSession",
                             "PaymentMethod", "SysUserPrivilege", "NoSuchTable"}) {
        auto fields = create<IERPDataFields>("ErpAssist03.SuppERPDataFields");
        fields->setMsERPDataObject(name);
        EXPECT_EQ(raised([&] { fields->Refresh(); }),
                  std::string("50102 SuppERPDataFields!ERPDataFields_Refresh: Error 50115 while reading the fields of "
                              "table ") +
                      name + ".")
            << name;
        EXPECT_EQ(fields->Count(), 0) << name;
    }
    EXPECT_GT(number("SELECT COUNT(*) FROM Borg"), 0);
}

TEST_P(ErpDataFields, WithoutAConnectionStringTheReadFails) {
    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", std::nullopt);
    auto fields = create<IERPDataFields>("ErpAssist03.SuppERPDataFields");
    fields->setMsERPDataObject("UOM");
    // The key read fails first (50104 inside 50102), and is not tried again by the next Refresh.
    const std::string failure = raised([&] { fields->Refresh(); });
    EXPECT_EQ(failure,
              "50102 SuppERPDataFields!ERPDataFields_Refresh: Error 50104 while reading the fields of table UOM.");
    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", db().connectionString());
    EXPECT_TRUE(fields->Refresh());
    EXPECT_FALSE(fields->Item(Variant("UOMID"))->IsKey());
}

// The key-column procedure: key order, any case of the name, and no row for a name that is no table or
// that names an excluded one (its key tells of the table as a read of it would).
TEST_P(ErpDataFields, TheKeyProcedureListsKeyColumnsInKeyOrder) {
    olderutility::UtilityDataAccess access;
    access.setConnectString(db().connectionString());
    const auto keysOf = [&](const std::string& table) {
        std::vector<std::string> keys;
        for (auto rs = access.ExecProcRs("Kx_Select_PK_Fields", {Variant(table)}); !rs->Eof(); rs->MoveNext())
            keys.push_back(vb::UCase(vb::CStr(rs->Collect(Variant("ColumnName")))));
        return keys;
    };
    EXPECT_EQ(keysOf("borguser"), (std::vector<std::string>{"BORGID", "SYSUSERID"}));
    EXPECT_EQ(keysOf("BorgUserRole"), (std::vector<std::string>{"BORGID", "SYSUSERID", "ROLECODE"}));
    // A name holding a NUL is refused whole: PostgreSQL would read it up to the NUL and find the table.
    using namespace std::string_literals;
    for (const std::string& none : {"AppIni"s, "ReconcilePOView"s, "UOM; DROP TABLE UOM"s, "UOM\" WHERE 1=1; --"s,
                                    "Nothing"s, "SysUserPrivilege"s, "sysusercredential"s, "USERSESSION"s,
                                    "SysUserCredential\0"s, "UserSession\0"s, "BorgUser\0"s, "UserSession\0x"s})
        EXPECT_TRUE(keysOf(none).empty()) << none;
    EXPECT_GT(number("SELECT COUNT(*) FROM UOM"), 0);
}

KX_INSTANTIATE_ENGINE_TESTS(ErpDataFields);

}  // namespace
}  // namespace kx::erpassist::test
