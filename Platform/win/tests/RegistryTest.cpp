#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "Platform/com/ComError.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/Registry.h"
#include "Testing/RaisedError.h"
#include "Testing/TempHome.h"

namespace kx::win {
using test::TempHome;
namespace {

namespace fs = std::filesystem;

constexpr const char* kPO = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO";
constexpr const char* kExt = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Extensions\\KxReq";

using RegistryTest = TempHome;

using test::raisedError;

TEST_F(RegistryTest, EveryTypeReadsBackAsWritten) {
    std::vector<std::uint8_t> many(100);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint8_t>(i * 7);
    const struct Case {
        const char* name;
        RegValue value;
    } cases[] = {
        {"Plain", RegValue::string("ExtReq05")},
        {"Empty", RegValue::string("")},
        {"Escapes", RegValue::string("say \"hi\" C:\\dir\\")},
        {"Nul", RegValue::string(std::string("ExtReq05\0more", 13))},
        {"Lines", RegValue::string("one\r\ntwo\n")},
        {"Unicode", RegValue::string("Grüße € 𝄞")},
        {"Expand", RegValue::expandString("%SystemRoot%\\system32")},
        {"Multi", RegValue::multiString({"first", "second", "dritte"})},
        {"Zero", RegValue::number(0)},
        {"Max", RegValue::number(0xFFFFFFFFu)},
        {"Bytes", RegValue::binary(many)},
        {"NoBytes", RegValue::binary({})},
        {"None", RegValue{RegType::None, {}, {1, 2}, 0}},
        {"QWord", RegValue{static_cast<RegType>(11), {}, {1, 0, 0, 0, 0, 0, 0, 0}, 0}},
        {"", RegValue::string("the default")},
    };
    Registry writer;
    for (const Case& c : cases) writer.write(kPO, c.name, c.value);
    const Registry reader;
    for (const Case& c : cases) EXPECT_EQ(reader.read(kPO, c.name), c.value) << "value " << c.name;
    EXPECT_EQ(reader.read(kPO, "Multi")->strings(), (std::vector<std::string>{"first", "second", "dritte"}));
    EXPECT_EQ(reader.valueNames(kPO).size(), std::size(cases));
}

TEST_F(RegistryTest, FileIsInTheRegistryEditorFormat) {
    Registry reg;
    reg.write(kPO, "Trace Level", RegValue::number(2));
    reg.write(kExt, "", RegValue::string("ExtReq05"));
    reg.write(kExt, "Path", RegValue::string("C:\\a \"b\""));
    reg.write(kExt, "Exp", RegValue::expandString("%A%"));
    EXPECT_EQ(readFile(InstallRoot::registryFile()),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Extensions\\KxReq]\n"
              "@=\"ExtReq05\"\n"
              "\"Path\"=\"C:\\\\a \\\"b\\\"\"\n"
              "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO]\n"
              "\"Trace Level\"=dword:00000002\n");
}

TEST_F(RegistryTest, ReadsAFileWrittenByHand) {
    writeFile(InstallRoot::registryFile(),
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
              "\r\n"
              "; written by an administrator\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Extensions\\KxReq]\r\n"
              "@=\"ExtReq05\"\r\n"
              "\"Requisition\" = \"OwnRequisition\"\r\n"
              "\"Long\"=hex:01,02,03,\\\r\n"
              "  04,05\r\n"
              "\"Home\"=hex(2):25,00,48,00,\\\r\n"
              "  25,00,00,00\r\n"
              "\"Level\"=dword:0000FFFF\r\n");
    const Registry reg;
    EXPECT_EQ(reg.read(kExt, ""), RegValue::string("ExtReq05"));
    EXPECT_EQ(reg.read(kExt, "Requisition"), RegValue::string("OwnRequisition"));
    EXPECT_EQ(reg.read(kExt, "Long"), RegValue::binary({1, 2, 3, 4, 5}));
    EXPECT_EQ(reg.read(kExt, "Home"), RegValue::expandString("%H%"));
    EXPECT_EQ(reg.read(kExt, "Level"), RegValue::number(0xFFFF));
    EXPECT_EQ(reg.read(kExt, "Missing"), std::nullopt);
}

TEST_F(RegistryTest, ReadsTheEditorsOwnUtf16Export) {
    const std::u16string text =
        u"Windows Registry Editor Version "
        u"5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO]\r\n\"Name\"=\"Grüße\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    writeFile(InstallRoot::registryFile(), bytes);
    Registry reg;
    EXPECT_EQ(reg.read(kPO, "Name"), RegValue::string("Grüße"));
    reg.write(kPO, "Added", RegValue::number(1));  // rewritten as UTF-8
    const std::string rewritten = readFile(reg.file());
    EXPECT_TRUE(rewritten.starts_with("Windows Registry Editor Version 5.00\n")) << rewritten;
    EXPECT_NE(rewritten.find("\"Name\"=\"Grüße\"\n"), std::string::npos) << rewritten;
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCase) {
    Registry reg;
    reg.write("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Extensions\\KxReq", "Requisition", RegValue::string("A"));
    EXPECT_EQ(reg.read("hkey_local_machine\\SOFTWARE\\VELMORA\\extensions\\kxreq", "REQUISITION"),
              RegValue::string("A"));
    reg.write("HKEY_LOCAL_MACHINE\\SOFTWARE\\VELMORA\\EXTENSIONS\\KXREQ", "REQUISITION", RegValue::string("B"));
    EXPECT_EQ(reg.valueNames(kExt), std::vector<std::string>{"Requisition"});  // replaced, first spelling kept
    EXPECT_EQ(reg.read(kExt, "requisition"), RegValue::string("B"));
    EXPECT_EQ(reg.subKeys("HKEY_LOCAL_MACHINE\\SOFTWARE"), std::vector<std::string>{"Velmora"});
}

TEST_F(RegistryTest, MissingFileReadsAsEmpty) {
    const Registry reg;
    EXPECT_EQ(reg.read(kPO, "Trace Level"), std::nullopt);
    EXPECT_FALSE(reg.keyExists(kPO));
    EXPECT_TRUE(reg.subKeys("HKEY_LOCAL_MACHINE").empty());
    EXPECT_TRUE(reg.valueNames(kPO).empty());
    EXPECT_FALSE(fs::exists(InstallRoot::registryFile()));
}

// Reading needs no installation root and makes none; the first write sets it up.
TEST_F(RegistryTest, MissingRootReadsAsEmptyAndTheFirstWriteCreatesIt) {
    fs::remove_all(root_);
    EXPECT_EQ(Registry().read(kExt, {"", "Requisition"}),
              (std::vector<std::optional<RegValue>>{std::nullopt, std::nullopt}));
    EXPECT_FALSE(fs::exists(root_));

    Registry().write(kExt, "Requisition", RegValue::string("OwnRequisition"));
    EXPECT_TRUE(fs::is_directory(root_ / "windows"));
    EXPECT_EQ(Registry().read(kExt, {"", "REQUISITION", "Other"}),
              (std::vector<std::optional<RegValue>>{std::nullopt, RegValue::string("OwnRequisition"), std::nullopt}));
}

TEST_F(RegistryTest, KeysSubkeysAndDeletion) {
    Registry reg;
    reg.createKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POPrint");
    reg.write(kPO, "Trace Level", RegValue::number(1));
    reg.write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO\\Deeper\\", "x", RegValue::number(1));  // trailing "\" ignored
    EXPECT_TRUE(reg.keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora"));  // implied by its subkeys
    EXPECT_TRUE(reg.keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POPrint"));
    EXPECT_FALSE(reg.keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POEmail"));
    EXPECT_EQ(reg.subKeys("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora"), (std::vector<std::string>{"PO", "POPrint"}));
    EXPECT_TRUE(reg.valueNames("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POPrint").empty());

    EXPECT_FALSE(reg.deleteValue(kPO, "Missing"));
    EXPECT_FALSE(reg.deleteValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora", "x"));
    EXPECT_TRUE(reg.deleteValue(kPO, "trace level"));
    EXPECT_EQ(reg.read(kPO, "Trace Level"), std::nullopt);

    EXPECT_TRUE(reg.deleteKey(kPO));
    EXPECT_FALSE(reg.keyExists(kPO));
    EXPECT_FALSE(reg.keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO\\Deeper"));
    EXPECT_TRUE(reg.keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POPrint"));
    EXPECT_FALSE(reg.deleteKey(kPO));
}

TEST_F(RegistryTest, BadPathsAndNamesAreRefused) {
    Registry reg;
    EXPECT_EQ(raisedError([&] { reg.write("SOFTWARE\\Velmora", "x", RegValue::number(1)); }), 5);
    EXPECT_EQ(raisedError([&] { reg.read("", "x"); }), 5);
    EXPECT_EQ(raisedError([&] { reg.deleteKey("HKEY_LOCAL_MACHINE"); }), 5);
    EXPECT_EQ(raisedError([&] { reg.write(kPO, "a\nb", RegValue::number(1)); }), 5);
    EXPECT_EQ(raisedError([&] { reg.write("HKEY_LOCAL_MACHINE\\a]\n[b", "x", RegValue::number(1)); }), 5);
    EXPECT_FALSE(fs::exists(reg.file()));
}

TEST_F(RegistryTest, EveryReadSeesTheFileAsItIsNow) {
    const Registry reader;
    Registry(InstallRoot::registryFile()).write(kPO, "Trace Level", RegValue::number(1));
    EXPECT_EQ(reader.read(kPO, "Trace Level"), RegValue::number(1));
    writeFile(reader.file(),
              "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO]\n\"Trace "
              "Level\"=dword:00000002\n");
    EXPECT_EQ(reader.read(kPO, "Trace Level"), RegValue::number(2));
}

TEST_F(RegistryTest, DamagedFileIsReadButNotRewritten) {
    const std::string text =
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO]\n"
        "\"Trace Level\"=dword:00000002\n"
        "\"Broken\"=dword:xyz\n"
        "\"Kept\"=\"yes\"\n";
    writeFile(InstallRoot::registryFile(), text);
    Registry reg;
    EXPECT_EQ(reg.read(kPO, "Trace Level"), RegValue::number(2));
    EXPECT_EQ(reg.read(kPO, "Kept"), RegValue::string("yes"));
    EXPECT_EQ(reg.read(kPO, "Broken"), std::nullopt);
    EXPECT_EQ(raisedError([&] { reg.write(kPO, "New", RegValue::number(1)); }), 1015);
    EXPECT_EQ(readFile(reg.file()), text);

    writeFile(reg.file(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO]\n\"Kept\"=\"yes\"\n");  // no header
    EXPECT_EQ(reg.read(kPO, "Kept"), RegValue::string("yes"));
    EXPECT_EQ(raisedError([&] { reg.deleteValue(kPO, "Kept"); }), 1015);
}

// Sets the file's modification time some seconds into the past, as a file written earlier has it.
void age(const fs::path& file, int seconds) {
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST_F(RegistryTest, AnUnchangedFileIsNotParsedAgainButEveryChangeIsSeen) {
    Registry reg;
    reg.write(kPO, "Trace Level", RegValue::number(1));
    age(reg.file(), 10);
    EXPECT_EQ(reg.read(kPO, "Trace Level"), RegValue::number(1));

    // The same size, time and file: what this process parsed before stands for it.
    std::string text = readFile(reg.file());
    text.replace(text.find("dword:00000001"), 14, "dword:00000002");
    struct stat aged {};
    ASSERT_EQ(::stat(reg.file().c_str(), &aged), 0);
    std::ofstream(reg.file(), std::ios::binary | std::ios::in) << text;
    const timespec times[2] = {aged.st_atim, aged.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, reg.file().c_str(), times, 0), 0);
    EXPECT_EQ(reg.read(kPO, "Trace Level"), RegValue::number(1)) << "not parsed again";

    Registry(reg.file()).write(kPO, "Other", RegValue::number(7));  // another writer: a new generation
    EXPECT_EQ(reg.read(kPO, "Trace Level"), RegValue::number(2));
    EXPECT_EQ(reg.read(kPO, "Other"), RegValue::number(7));

    age(reg.file(), 10);
    EXPECT_EQ(reg.read(kPO, "Other"), RegValue::number(7));
    writeFile(reg.file(),
              "Windows Registry Editor Version 5.00\n\n[" + std::string(kPO) + "]\n\"Other\"=dword:00000008\n");
    EXPECT_EQ(reg.read(kPO, "Other"), RegValue::number(8)) << "an edit by hand";
    EXPECT_EQ(reg.read(kPO, "Trace Level"), std::nullopt);
}

// Inside a read scope the thread looks at the file once: an edit by hand waits for the scope's end (or
// is seen by another thread at once), the thread's own write is seen at once, and no file yet stays
// no value until the scope ends.
TEST_F(RegistryTest, AReadScopeLooksAtTheFileOnce) {
    Registry reg;
    const auto byHand = [&](int value) {
        writeFile(reg.file(), "Windows Registry Editor Version 5.00\n\n[" + std::string(kPO) +
                                  "]\n\"Level\"=dword:0000000" + std::to_string(value) + "\n");
    };
    {
        const RegistryReadScope outer;
        EXPECT_EQ(reg.read(kPO, "Level"), std::nullopt);  // no file yet
        byHand(1);
        EXPECT_EQ(reg.read(kPO, "Level"), std::nullopt) << "the version read first";
        std::optional<RegValue> elsewhere;
        std::thread([&] { elsewhere = Registry().read(kPO, "Level"); }).join();
        EXPECT_EQ(elsewhere, RegValue::number(1)) << "another thread looks for itself";
        {
            const RegistryReadScope inner;  // nested: the outer scope decides
            EXPECT_EQ(reg.read(kPO, "Level"), std::nullopt);
        }
        EXPECT_EQ(reg.read(kPO, "Level"), std::nullopt);
        reg.write(kPO, "Other", RegValue::number(7));  // the thread's own write
        EXPECT_EQ(reg.read(kPO, "Level"), RegValue::number(1));
        EXPECT_EQ(reg.read(kPO, "Other"), RegValue::number(7));
        byHand(2);
        EXPECT_EQ(reg.read(kPO, "Level"), RegValue::number(1));
    }
    EXPECT_EQ(reg.read(kPO, "Level"), RegValue::number(2)) << "the scope has ended";
}

// A scope that begins soon after another scope's look takes what that look found, on any thread; a
// write of this process is seen by the next scope at once, a change by hand once the look is 100 ms old.
TEST_F(RegistryTest, AScopeTakesARecentLookUntilThisProcessWritesOrItAges) {
    Registry reg;
    const auto byHand = [&](int value) {
        writeFile(reg.file(), "Windows Registry Editor Version 5.00\n\n[" + std::string(kPO) +
                                  "]\n\"Level\"=dword:0000000" + std::to_string(value) + "\n");
    };
    const auto inScope = [&] {
        const RegistryReadScope scope;
        return reg.read(kPO, "Level");
    };
    const auto inScopeElsewhere = [&] {
        std::optional<RegValue> seen;
        std::thread([&] { seen = inScope(); }).join();
        return seen;
    };
    byHand(1);
    const auto looked = std::chrono::steady_clock::now();
    EXPECT_EQ(inScope(), RegValue::number(1));
    byHand(2);
    EXPECT_EQ(reg.read(kPO, "Level"), RegValue::number(2)) << "outside a scope: at once";
    const auto seen = inScopeElsewhere();
    if (std::chrono::steady_clock::now() - looked < std::chrono::milliseconds(100)) {
        EXPECT_EQ(seen, RegValue::number(1)) << "the recent look stands";
    }

    reg.write(kPO, "Other", RegValue::number(7));
    EXPECT_EQ(inScopeElsewhere(), RegValue::number(2)) << "this process wrote";
    byHand(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    EXPECT_EQ(inScope(), RegValue::number(3)) << "the look has aged";
}

TEST_F(RegistryTest, LookupsByNameHoldAcrossDeletions) {
    std::string text = "Windows Registry Editor Version 5.00\n";
    for (int i = 0; i < 3000; ++i)
        text += "\n[" + std::string(kPO) + "\\Key" + std::to_string(i) +
                "]\n\"A\"=dword:00000001\n\"B\"=dword:" + "0000000" + std::to_string(i % 10) + "\n";
    writeFile(InstallRoot::registryFile(), text);
    Registry reg;
    EXPECT_EQ(reg.subKeys(kPO).size(), 3000u);
    EXPECT_TRUE(reg.deleteKey(std::string(kPO) + "\\KEY10"));
    EXPECT_TRUE(reg.deleteValue(std::string(kPO) + "\\key11", "a"));
    EXPECT_FALSE(reg.keyExists(std::string(kPO) + "\\Key10"));
    EXPECT_EQ(reg.read(std::string(kPO) + "\\kEY11", "A"), std::nullopt);
    EXPECT_EQ(reg.read(std::string(kPO) + "\\kEY11", "b"), RegValue::number(1));
    EXPECT_EQ(reg.read(std::string(kPO) + "\\KEY2999", "a"), RegValue::number(1));
    EXPECT_EQ(reg.valueNames(std::string(kPO) + "\\Key12"), (std::vector<std::string>{"A", "B"}));
    reg.write(std::string(kPO) + "\\key12", "b", RegValue::number(5));
    EXPECT_EQ(reg.valueNames(std::string(kPO) + "\\Key12"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(reg.subKeys(kPO).size(), 2999u);
}

constexpr int kWrites = 60;

void writeMany(const std::string& who) {
    Registry reg;
    for (int i = 0; i < kWrites; ++i)
        reg.write(kPO, who + std::to_string(i), RegValue::number(static_cast<std::uint32_t>(i)));
}

void expectAllPresent(const std::vector<std::string>& writers) {
    const Registry reg;
    EXPECT_EQ(reg.valueNames(kPO).size(), writers.size() * kWrites);
    for (const std::string& who : writers)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(reg.read(kPO, who + std::to_string(i)), RegValue::number(static_cast<std::uint32_t>(i)))
                << who << i;
}

TEST_F(RegistryTest, ConcurrentProcessesLoseNoWrite) {
    const std::vector<std::string> writers = {"first", "second", "third"};
    inProcesses(static_cast<int>(writers.size()), [&](int i) { writeMany(writers[static_cast<std::size_t>(i)]); });
    expectAllPresent(writers);
}

TEST_F(RegistryTest, ConcurrentThreadsLoseNoWrite) {
    const std::vector<std::string> writers = {"a", "b", "c", "d"};
    std::vector<std::thread> threads;
    for (const std::string& who : writers) threads.emplace_back(writeMany, who);
    for (std::thread& t : threads) t.join();
    expectAllPresent(writers);
}

}  // namespace
}  // namespace kx::win
