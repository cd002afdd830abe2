// The record classes' shared rules as one table across the classes: loaded texts lose their leading
// blanks only, Null reads as the empty value, a write marks the record dirty only when the value
// changes (texts exactly, numbers by value), a load clears it; a failing load is reported, not raised.
#include <gtest/gtest.h>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/References/KxCom03.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"
#include "Testing/ScopedClass.h"

namespace kx::test {
namespace {

// Runs record objects of KxCom03 against rows that SetUp inserts: it stores rows with padded text
// and Null columns and keeps their ids in the fixture. A test makes an object by its ProgID,
// writes the key property, calls GetData with a session and then looks at the properties, IsDirty,
// Success and Error. GetData returning False can mean no row or a failure, and Success tells the
// two apart. Two tests swap process-wide registrations, the error class and a stored procedure, so
// the order of swapping, calling and restoring matters there.
class RecordPatternTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        // Address1 has two blanks on both sides, so a load that trimmed the wrong side, or both,
        // would show. CompanyName1 and LocaleID are Null for the checks on empty values.
        sql("INSERT INTO Address (CompanyName1, Address1, City, LocaleID) VALUES (NULL, '  12 Main St  ', 'Oslo', "
            "NULL)");
        // MAX finds the row just inserted, so no other insert into the same table may come between
        // the two statements.
        address_ = number("SELECT MAX(AddressID) FROM Address");
        sql("INSERT INTO Contact (ContactName) VALUES ('  Ann')");
        const std::int32_t contact = number("SELECT MAX(ContactID) FROM Contact");
        const std::int32_t borg = number("SELECT MIN(BorgID) FROM Borg");
        // BillTo and ShipTo get no text of their own here, just links. Their Address1 and
        // ContactName come from the address and contact inserted above, which must therefore exist
        // first.
        sql("INSERT INTO BillTo (BorgID, AddressID, ContactID) VALUES (?, ?, ?)",
            {Variant(borg), Variant(address_), Variant(contact)});
        billTo_ = number("SELECT MAX(BillToID) FROM BillTo");
        sql("INSERT INTO ShipTo (BorgID, AddressID, ContactID, SalesTaxPct) VALUES (?, ?, ?, NULL)",
            {Variant(borg), Variant(address_), Variant(contact)});
        shipTo_ = number("SELECT MAX(ShipToID) FROM ShipTo");
        sql("INSERT INTO Mfr (Code, Name, MfrCode, LogoID) VALUES (NULL, '  12 Main St  ', 'M', NULL)");
        mfr_ = number("SELECT MAX(MfrID) FROM Mfr");
        sql("INSERT INTO SysUser (LoginID, Name, Location, LocaleID) VALUES ('pattern', '  12 Main St  ', NULL, NULL)");
        user_ = number("SELECT MAX(SysUserID) FROM SysUser");
        sql("INSERT INTO Supplier (Name, Description, ContactID) VALUES ('  12 Main St  ', NULL, NULL)");
        supplier_ = number("SELECT MAX(SupplierID) FROM Supplier");
    }
    std::int32_t address_ = 0, billTo_ = 0, shipTo_ = 0, mfr_ = 0, user_ = 0, supplier_ = 0;
};

TEST_P(RecordPatternTest, TextsNullsAndTheDirtyFlagAcrossTheClasses) {
    struct Case {
        const char* progId;
        const char* key;
        std::int32_t id;
        const char* text;      // a text property loaded from "  12 Main St  "
        const char* writable;  // a text property with a let
        const char* nullText;  // properties loaded from Null columns
        const char* nullLong;
    };
    for (const Case& c :
         {Case{"KxCom03.Address", "AddressID", address_, "Address1", "City", "CompanyName1", "LocaleID"},
          Case{"KxCom03.BillTo", "BillToID", billTo_, "Address1", "ContactName", "CompanyName1", "LocaleID"},
          Case{"KxCom03.ShipTo", "ShipToID", shipTo_, "Address1", "City", "CompanyName1", "LocaleID"},
          Case{"KxCom03.Mfr", "MfrID", mfr_, "Name", "MfrCode", "Code", "LogoID"},
          Case{"KxCom03.SysUser", "SysUserID", user_, "Name", "Email", "Location", "LocaleID"},
          Case{"KxCom03.SupplierView", "SupplierID", supplier_, "Name", "HostName", "Description", "ContactID"}}) {
        SCOPED_TRACE(c.progId);
        // A session acting for the pattern's user, who may read their own row.
        const auto own = session();
        own->setUserID(user_);
        const auto record = make<IRecord>(c.progId);
        EXPECT_EQ(vb::CStr(getProperty(record, "DLLName")), "Velmora Common Ordavia Library 03");
        // This check has to come before the key is written, since the key write sets the flag and
        // would hide a wrong result.
        letProperty(record, c.writable, Variant(std::string()));
        EXPECT_FALSE(record->IsDirty()) << "the empty text where the empty text is held";
        // The id differs from the 0 of a new object, so the flag is set here and its being clear
        // after GetData is the load's doing.
        letProperty(record, c.key, Variant(c.id));
        EXPECT_TRUE(record->IsDirty());
        // The table holds its objects as IRecord, so GetData is called by name and its answer
        // comes back as a Variant.
        EXPECT_TRUE(vb::CBool(callMember(record, "GetData", {Variant(own)})));
        EXPECT_TRUE(record->Success());
        EXPECT_FALSE(record->IsDirty());
        EXPECT_EQ(vb::CStr(record->Property(c.text)), "12 Main St  ") << "leading blanks only";
        EXPECT_EQ(vb::CStr(record->Property(c.nullText)), "") << "Null is the empty text";
        EXPECT_EQ(vb::CLng(record->Property(c.nullLong)), 0) << "Null is 0";

        const std::string held = vb::CStr(record->Property(c.writable));
        record->LetProperty(c.writable, Variant(held));
        EXPECT_FALSE(record->IsDirty()) << "the same text";
        // The added "x" guarantees a different text whatever was loaded: the user's Email is empty
        // and the manufacturer's code is "M", and upper case alone would change neither. "Oslo"
        // becomes "OSLOx".
        record->LetProperty(c.writable, Variant(vb::UCase(held) + "x"));
        EXPECT_TRUE(record->IsDirty()) << "another text";
        // The same object is used again with a key that has no row. The flag is set by the writes
        // above, so the check below shows that a load finding nothing still clears it.
        record->LetProperty(c.key, Variant(999999));
        EXPECT_FALSE(vb::CBool(callMember(record, "GetData", {Variant(own)})));
        EXPECT_TRUE(record->Success()) << "no row is no failure";
        EXPECT_FALSE(record->IsDirty());
        EXPECT_EQ(vb::CStr(record->Property(c.text)), "12 Main St  ") << "no row leaves the properties";
    }
}

TEST_P(RecordPatternTest, ANumberCountsByValueAndACaseChangeIsAChange) {
    const auto ship = make<IShipTo>("KxCom03.ShipTo");
    // A new ShipTo already holds 0 as its tax, so writing 0.0 is no change, while 7.25 below is
    // one.
    ship->LetProperty("SalesTaxPct", Variant(0.0));
    EXPECT_FALSE(ship->IsDirty());
    ship->LetProperty("SalesTaxPct", Variant(7.25));
    EXPECT_TRUE(ship->IsDirty());
    const auto address = make<IAddress>("KxCom03.Address");
    address->LetProperty("City", Variant(std::string("oslo")));
    ASSERT_TRUE(address->IsDirty());
    // The row holds "Oslo". The load replaces "oslo" and clears the flag, so the later True comes
    // from "OSLO" alone, which differs from the loaded text just in case.
    address->LetProperty("AddressID", Variant(address_));
    ASSERT_TRUE(address->GetData(session()));
    address->LetProperty("City", Variant(std::string("OSLO")));
    EXPECT_TRUE(address->IsDirty());
    // Lists clear the flag too.
    EXPECT_NE(address->GetList(session()), nullptr);
    // Nothing was saved in between, so a clear flag does not prove that the written City reached
    // the database.
    EXPECT_FALSE(address->IsDirty());
    // A read-only property has no let; an unknown one no member.
    const auto bill = make<IBillTo>("KxCom03.BillTo");
    EXPECT_THROW(bill->LetProperty("Address1", Variant(std::string("x"))), ComError);
    EXPECT_THROW(bill->Property("Comments"), ComError) << "held, but not on the interface";
    EXPECT_THROW(bill->Property("NoSuchThing"), ComError);
}

// A write converts as a typed property does: a value that does not convert raises and changes nothing.
TEST_P(RecordPatternTest, AWriteThatDoesNotConvertChangesNothing) {
    const auto ship = make<IShipTo>("KxCom03.ShipTo");
    // 94 is Visual Basic's invalid use of Null and 13 its type mismatch. Both are tried on a
    // fractional and on a whole-number property.
    for (const auto& [value, number] : {std::pair{Variant::null(), 94}, std::pair{Variant(std::string("abc")), 13}}) {
        EXPECT_EQ(raisedError([&] { ship->LetProperty("SalesTaxPct", value); }), number);
        EXPECT_EQ(raisedError([&] { ship->LetProperty("LocaleID", value); }), number);
        EXPECT_FALSE(ship->IsDirty());
        EXPECT_EQ(vb::CDbl(ship->Property("SalesTaxPct")), 0.0);
    }
}

// Values no load fills hold what the caller wrote.
TEST_P(RecordPatternTest, ValuesNoLoadFillsStayAsWritten) {
    const auto supplier = make<ISupplierView>("KxCom03.SupplierView");
    supplier->LetProperty("SupplierID", Variant(supplier_));
    supplier->LetProperty("Code", Variant(std::string("mine")));
    supplier->LetProperty("ToleranceID", Variant(3));
    supplier->LetProperty("UnitPriceMax", Variant(12.5));
    // The three values written above must survive a load that succeeds. The check of Name further
    // down proves that this load did copy the row.
    ASSERT_TRUE(supplier->GetData(session()));
    EXPECT_EQ(vb::CStr(supplier->Property("Code")), "mine");
    EXPECT_EQ(vb::CLng(supplier->Property("ToleranceID")), 3);
    EXPECT_EQ(vb::CDbl(supplier->Property("UnitPriceMax")), 12.5);
    EXPECT_EQ(vb::CStr(supplier->Property("Name")), "12 Main St  ");
    EXPECT_EQ(vb::CStr(make<ISupplierView>("KxCom03.SupplierView")->Property("DispatchID")), "");
}

// Without the error component, a record class is made without its error object and so is each
// executor it makes: a failing call then fails (False, Success False) with nothing to record into,
// and never takes the process down.
TEST_P(RecordPatternTest, AFailingCallWithoutTheErrorComponentFails) {
    auto lost = session();
    // The folder "missing" does not exist, and SQLite does not create folders, so opening the
    // database fails whichever engine the test runs on.
    lost->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing" / "none.db").string());
    // The session is made before this replacement and the records after it, so it is the records
    // that go without an error object. The replacement must stay alive until the last call of the
    // test.
    const ScopedClass gone("KxUtility03.KxError",
                           []() -> ObjectPtr { raiseError(429, "KxUtility03.KxError", "gone"); });
    for (const char* progId : {"KxCom03.Address", "KxCom03.SupplierView", "KxCom03.OrderStatus", "KxCom03.ReqStatus"}) {
        SCOPED_TRACE(progId);
        const auto record = make<IRecord>(progId);
        EXPECT_FALSE(vb::CBool(callMember(record, "GetData", {Variant(lost)})));
        EXPECT_EQ(record->Error(), nullptr);
    }
    const auto address = make<IAddress>("KxCom03.Address");
    EXPECT_FALSE(address->GetData(lost));
    EXPECT_FALSE(address->Success());
}

TEST_P(RecordPatternTest, AFailingLoadIsReportedWithItsLocation) {
    const auto address = make<IAddress>("KxCom03.Address");
    // A missing session gives 91, Visual Basic's object variable not set, recorded in Error while
    // the call itself just returns False.
    EXPECT_FALSE(address->GetData(nullptr));
    EXPECT_FALSE(address->Success());
    EXPECT_EQ(address->Error()->Number(), 91);
    EXPECT_EQ(address->Error()->Location().rfind("Address::IAddress_GetData", 0), 0u);

    // The catalog is shared by the whole process, so the real procedure is kept and put back right
    // after the one call, before any check. Left in place, the failing one would break later loads
    // of addresses. The procedure must be registered, as the result is dereferenced.
    const auto previous = ado::ProcedureCatalog::instance().find("Address_Sel");
    ado::ProcedureCatalog::instance().add(
        {"Address_Sel", [](ado::ProcedureCall& call) { call.raise("no addresses"); }});
    address->LetProperty("City", Variant(std::string("x")));
    const bool loaded = address->GetData(session());
    ado::ProcedureCatalog::instance().add(*previous);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(address->Success());
    EXPECT_NE(address->Error()->Description().find("no addresses"), std::string::npos);
    EXPECT_EQ(address->Error()->Location().rfind("Address::IAddress_GetData ", 0), 0u);
    // The location reads as a path: the class's own place, a blank, then the place inside the
    // executor. A longer text than the prefix shows that the second part is there.
    EXPECT_GT(address->Error()->Location().size(), std::string("Address::IAddress_GetData ").size())
        << "the executor's location follows";
    // A success afterwards keeps the earlier failure in Error.
    EXPECT_NE(address->GetList(session()), nullptr);
    // Success speaks of the latest call and Error of the latest failure, so a caller must look at
    // Success before reading Error.
    EXPECT_TRUE(address->Success());
    EXPECT_NE(address->Error()->Description().find("no addresses"), std::string::npos);
}

}  // namespace

// The TEST_P bodies above run only through this instantiation, which supplies the engine as their
// parameter.
KX_INSTANTIATE_ENGINE_TESTS(RecordPatternTest);

}  // namespace kx::test
