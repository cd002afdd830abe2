/*
 * Checks the settings component against the registry store beneath it. Most cases plant values
 * straight into the store, call the component and compare both its answer and LastStatus, which
 * tells a default given for an error from one given for a mismatched type. Writes and deletions
 * are checked the other way round, by reading the store directly. LastStatus reflects the latest
 * registry call, so each check has to follow its own call before the next one is made. The numbers
 * are registry errors: 2 not found, 5 access denied, 87 invalid parameter, 234 more data.
 */
#include <filesystem>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/win/Registry.h"
#include "Server/References/KxRegLog.h"
#include "Testing/TempHome.h"

namespace kx::reglog {
namespace {

namespace fs = std::filesystem;
using win::RegValue;

const std::string kMachine = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora";
const std::string kUser = "HKEY_CURRENT_USER\\SOFTWARE\\Velmora";

class KxRegisterTest : public test::TempHome {
protected:
    std::shared_ptr<IKxRegister> newRegister() {
        return queryInterface<IKxRegister>(createObject("KxRegLog.KxRegister"));
    }
    // Goes around the component, so a fault in its writing cannot hide one in its reading.
    static void put(const std::string& key, const std::string& name, const RegValue& value) {
        win::Registry().write(key, name, value);
    }
    // Flattens an array of strings for comparison and keeps the order of its elements.
    static std::vector<std::string> strings(const Variant& array) {
        std::vector<std::string> out;
        for (const Variant& v : array.array().elements()) out.push_back(v.rawString());
        return out;
    }
};

TEST_F(KxRegisterTest, ReadsAnswerTheDefaultWithTheRegistryError) {
    put(kMachine + "\\POPrint", "Text", RegValue::string("10"));
    put(kMachine + "\\POPrint", "Seconds", RegValue::number(9));
    put(kMachine + "\\POPrint", "LongText", RegValue::string("a long text"));
    // All 32 bits set come back as -1, because the component hands numbers out as signed.
    put(kMachine + "\\POPrint", "Negative", RegValue::number(0xFFFFFFFF));
    // The two lengths sit on either side of the text limit: 1,023 characters fit, and one more
    // gives the default with status 234.
    put(kMachine + "\\POEmail", "Fits", RegValue::string(std::string(1023, 'x')));
    put(kMachine + "\\POEmail", "TooLong", RegValue::string(std::string(1024, 'x')));
    // The variable reference must come back as written, not expanded.
    put(kMachine + "\\POEmail", "Path", RegValue::expandString("%TEMP%\\orders"));
    // A single text is all the member can return, so a list of strings answers with its first.
    put(kMachine + "\\POEmail", "Several", RegValue::multiString({"first", "second"}));
    put(kMachine + "\\POEmail", "Number", RegValue::number(7));
    const auto reg = newRegister();
    struct IntegerCase {
        const char* key;
        const char* name;
        std::int32_t value, status;
    } integers[] = {
        {"POPrint", "Timeout", 4, 2},     // no such value
        {"Missing", "Timeout", 4, 2},     // no such key
        {"POPrint", "Text", 4, 0},        // a short text is not a number: the default, no error
        {"POPrint", "LongText", 4, 234},  // data longer than the 4-byte buffer
        {"POPrint", "Seconds", 9, 0},    {"POPrint", "Negative", -1, 0},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(std::string(c.key) + " " + c.name);
        // The default 4 differs from every planted value, so a returned 4 can only be the default.
        EXPECT_EQ(reg->GetIntegerValue(c.key, c.name, 4), c.value);
        EXPECT_EQ(reg->LastStatus(), c.status);
    }
    struct StringCase {
        const char* name;
        std::string value;
        std::int32_t status;
    } texts[] = {
        {"Fits", std::string(1023, 'x'), 0},
        {"TooLong", "default", 234},
        {"Path", "%TEMP%\\orders", 0},
        {"Several", "first", 0},
        {"Number", "default", 0},
        {"Absent", "default", 2},
    };
    // "Number" and "Absent" both answer the default; the status alone separates a value of another
    // type (0) from a missing one (2).
    for (const auto& c : texts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reg->GetStringValue("POEmail", c.name, "default"), c.value);
        EXPECT_EQ(reg->LastStatus(), c.status);
    }
}

TEST_F(KxRegisterTest, KeyValuesAndKeysAsArrays) {
    put(kMachine + "\\PO", "Trace Level", RegValue::number(0xFFFFFFFF));
    put(kMachine + "\\PO", "Blob", RegValue::binary({1, 2, 3}));
    put(kMachine + "\\PO", "Name", RegValue::string("orders"));
    // One byte above the data limit; a single oversized value empties the whole answer for its
    // key, while the 2,048 bytes under "Edge" still fit.
    put(kMachine + "\\Big", "Blob", RegValue::binary(std::vector<std::uint8_t>(2049, 7)));
    put(kMachine + "\\Edge", "Blob", RegValue::binary(std::vector<std::uint8_t>(2048, 7)));
    const auto reg = newRegister();

    const Variant values = reg->GetKeyValues("PO");
    ASSERT_EQ(values.array().dims(), 2);
    // The first dimension picks name (0) or data (1), the second the value, so an upper bound of 2
    // means three values.
    ASSERT_EQ(values.array().ubound(2), 2);
    // A map makes the comparison independent of the order in which the store lists the values.
    std::map<std::string, std::string> shown;
    for (std::int32_t i = 0; i <= 2; ++i)
        shown[values.array().at(0, i).rawString()] = values.array().at(1, i).rawString();
    // Data of every type arrives as text: the number as signed decimal, binary data as a fixed
    // phrase instead of its bytes.
    EXPECT_EQ(shown, (std::map<std::string, std::string>{
                         {"Trace Level", "-1"}, {"Blob", "(Binary Data)"}, {"Name", "orders"}}));

    struct Case {
        const char* key;
        std::int32_t count, status;
    } cases[] = {{"Big", 0, 234}, {"Edge", 1, 0}, {"Absent", 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Variant v = reg->GetKeyValues(c.key);
        EXPECT_EQ(v.array().dims(), 2);
        // An empty answer keeps its two dimensions with an upper bound of -1, so the count is -1 +
        // 1 = 0 and callers can loop without a special case.
        EXPECT_EQ(v.array().ubound(2) + 1, c.count);
        EXPECT_EQ(reg->LastStatus(), c.status);
    }

    // The keys were created as PO, Big, Edge but are expected in alphabetical order.
    EXPECT_EQ(strings(reg->GetAllKxKeys()), (std::vector<std::string>{"Big", "Edge", "PO"}));
    // The switch applies to the next call on the same object. The user root has no product key
    // yet, hence the empty array with status 2.
    reg->setInCurrentUser(true);
    EXPECT_TRUE(strings(reg->GetAllKxKeys()).empty());
    EXPECT_EQ(reg->LastStatus(), 2);
    put(kUser + "\\Mine", "x", RegValue::number(1));
    EXPECT_EQ(strings(reg->GetAllKxKeys()), std::vector<std::string>{"Mine"});
    EXPECT_EQ(reg->GetIntegerValue("Mine", "x", 0), 1);
    EXPECT_EQ(reg->GetIntegerValue("PO", "Trace Level", 0), 0);  // the machine's key is not the user's
}

TEST_F(KxRegisterTest, WritesCreateKeysAndANullWritesNothing) {
    const auto reg = newRegister();
    // One write creates the missing keys at both levels, POEmail and Deep.
    reg->setStringValue("POEmail\\Deep", "MAPI Logon Profile", Variant("Orders"));
    EXPECT_EQ(reg->LastStatus(), 0);
    reg->setIntegerValue("POEmail", "Use MAPI", 2);
    reg->setStringValue("POEmail", "Null", Variant::null());
    EXPECT_EQ(reg->LastStatus(), 87);
    const win::Registry store;
    EXPECT_EQ(store.read(kMachine + "\\POEmail\\Deep", "MAPI Logon Profile"), RegValue::string("Orders"));
    EXPECT_EQ(store.read(kMachine + "\\POEmail", "Use MAPI"), RegValue::number(2));
    // The write of "Use MAPI" has already created POEmail, so the value is absent because of the
    // Null, not for want of its key.
    EXPECT_FALSE(store.read(kMachine + "\\POEmail", "Null"));

    const ObjectPtr script = createObject("KxRegLog.KxRegister");
    // By name, the property takes key and name as its arguments, and the new value is passed
    // separately.
    letProperty(script, "StringValue", Variant("by name"), {Variant("POEmail"), Variant("Note")});
    EXPECT_EQ(getProperty(script, "StringValue", {Variant("POEmail"), Variant("Note")}).rawString(), "by name");
}

// ClearKey deletes a leaf key only; the product key itself is never its to delete.
TEST_F(KxRegisterTest, ClearKeyDeletesOnlyALeafKey) {
    // Planting a value in Profiles makes POEmail a key with a subkey, which ClearKey has to refuse
    // with status 5.
    put(kMachine + "\\POEmail\\Profiles", "a", RegValue::number(1));
    put(kMachine + "\\POPrint", "Timeout", RegValue::number(4));
    const auto reg = newRegister();
    struct Case {
        const char* key;
        std::int32_t status;
        bool gone;
    } cases[] = {{"POEmail", 5, false}, {"", 87, false}, {"  ", 87, false}, {"Absent", 2, false}, {"POPrint", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.key + "'");
        reg->ClearKey(c.key);
        EXPECT_EQ(reg->LastStatus(), c.status);
    }
    const win::Registry store;
    EXPECT_TRUE(store.keyExists(kMachine + "\\POEmail\\Profiles"));
    EXPECT_FALSE(store.keyExists(kMachine + "\\POPrint"));
    // The empty and the blank key were both tried above, and the product key is still there.
    EXPECT_TRUE(store.keyExists(kMachine));
}

TEST_F(KxRegisterTest, ClearAllKxKeyLeavesACopyThatRestoresIt) {
    put(kMachine + "\\Extensions\\KXREQ", "", RegValue::string("Custom"));
    put(kMachine + "\\PO", "Trace Level", RegValue::number(2));
    // The same key under the user root shows that clearing is confined to the root in use.
    put(kUser + "\\PO", "Trace Level", RegValue::number(1));
    const auto reg = newRegister();
    reg->ClearAllKxKey();
    EXPECT_EQ(reg->LastStatus(), 0);
    const win::Registry store;
    EXPECT_FALSE(store.keyExists(kMachine));
    EXPECT_TRUE(store.keyExists(kUser + "\\PO"));

    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(store.file().parent_path()))
        if (e.path().filename().string().starts_with("registry-cleared-")) copies.push_back(e.path());
    // The check stops the test here when no copy exists, since copies[0] is used next.
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds all the settings, so neither group nor others may have any access: mode 0600
    // passes, 0640 does not.
    EXPECT_EQ(fs::status(copies[0]).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    // Putting the copy in place of the store file is the whole restore. The store object was
    // created earlier, so it must notice the replaced file for the reads below to succeed.
    fs::copy_file(copies[0], store.file(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(store.read(kMachine + "\\PO", "Trace Level"), RegValue::number(2));
    EXPECT_EQ(store.read(kMachine + "\\Extensions\\KXREQ", ""), RegValue::string("Custom"));

    // Clears the tree just restored, so that the second call finds no product key.
    reg->ClearAllKxKey();
    reg->ClearAllKxKey();  // nothing left: no copy, the missing key's error
    EXPECT_EQ(reg->LastStatus(), 2);
}

}  // namespace
}  // namespace kx::reglog
