// The kx program as a user meets it: each invocation's exit status and the stream its text goes to,
// and the examples of the documentation run through "kx script".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "Testing/ScopedHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs kx with the words, in the current KX_HOME, standard input empty.
Outcome kx(const std::vector<std::string>& words) {
    const fs::path dir = fs::temp_directory_path();
    const fs::path out = dir / ("kx-out-" + std::to_string(getpid()));
    const fs::path err = dir / ("kx-err-" + std::to_string(getpid()));
    std::vector<std::string> all = {KX_PROGRAM};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& w : all) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return Outcome{-1, "", "cannot start " + all[0]};
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(out), readFile(err)};
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

// Runs of blanks count as one, so a table's column widths (which grow with what the catalogue holds)
// do not decide whether a row is found.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

bool has(const std::string& text, const std::string& part) {
    return squeezed(text).find(squeezed(part)) != std::string::npos;
}

enum Stream { Out, Err };

struct Case {
    std::vector<std::string> words;
    int status;
    Stream stream;     // where the text goes; the other stream stays empty
    std::string text;  // a part of it
};

void check(const Case& c) {
    std::string line = "kx";
    for (const auto& w : c.words) line += " " + w;
    const Outcome o = kx(c.words);
    EXPECT_EQ(o.status, c.status) << line << "\n" << o.out << o.err;
    const std::string& shown = c.stream == Out ? o.out : o.err;
    const std::string& other = c.stream == Out ? o.err : o.out;
    EXPECT_TRUE(has(shown, c.text)) << line << ": expected \"" << c.text << "\" on std"
                                    << (c.stream == Out ? "out" : "err") << ", got:\n"
                                    << shown;
    EXPECT_TRUE(other.empty()) << line << ": unexpected on the other stream:\n" << other;
}

TEST(KxCommand, OnARootWithoutADatabase) {
    const kx::test::ScopedHome home;
    const Case cases[] = {
        // Help: on standard output, status 0.
        {{"-h"}, 0, Out, "usage:"},
        {{"--help"}, 0, Out, "kx script FILE|-"},
        {{"help"}, 0, Out, "kx help [COMMAND]"},
        {{"help", "db"}, 0, Out, "kx db call <procedure>"},
        {{"help", "init"}, 0, Out, "usage: kx init"},
        {{"init", "--help"}, 0, Out, "usage: kx init"},
        {{"script", "--help"}, 0, Out, "usage: kx script FILE|-"},
        {{"script", "-h"}, 0, Out, "usage: kx script FILE|-"},
        {{"db", "--help"}, 0, Out, "usage: kx db"},
        {{"db", "help"}, 0, Out, "usage: kx db"},
        {{"db", "status", "--help"}, 0, Out, "usage: kx db"},
        {{"db", "procedures"}, 0, Out, "@SessionGUID | in        | VARCHAR(36)"},
        {{"password", "--help"}, 0, Out, "usage: kx password TENANT LOGIN"},
        {{"help", "workflow"}, 0, Out, "usage: kx workflow notify|escalate"},
        {{"workflow", "--help"}, 0, Out, "usage: kx workflow notify|escalate"},
        {{"--version"}, 0, Out, "kx 3.0 (database schema version "},
        {{"version"}, 0, Out, "kx 3.0 (database schema version "},
        // Misuse: what was wrong and the usage on standard error, status 2, nothing run.
        {{}, 2, Err, "usage:"},
        {{"nothing"}, 2, Err, "kx: unknown command 'nothing'"},
        {{"--verbose"}, 2, Err, "kx: unknown command '--verbose'"},
        {{"help", "nothing"}, 2, Err, "unknown command 'nothing'"},
        {{"help", "db", "status"}, 2, Err, "unexpected argument 'status'"},
        {{"init", "now"}, 2, Err, "kx init: unexpected argument 'now'"},
        {{"init", "--force"}, 2, Err, "kx init: unknown option --force"},
        {{"script"}, 2, Err, "kx script: missing argument"},
        {{"script", "a.kxs", "b.kxs"}, 2, Err, "kx script: unexpected argument 'b.kxs'"},
        {{"script", "--trace", "a.kxs"}, 2, Err, "kx script: unknown option --trace"},
        {{"db"}, 2, Err, "usage: kx db"},
        {{"password", "1"}, 2, Err, "kx password: missing argument"},
        {{"workflow"}, 2, Err, "kx workflow: missing argument"},
        {{"workflow", "remind"}, 2, Err, "kx workflow: unknown pass 'remind'"},
        {{"workflow", "notify", "now"}, 2, Err, "kx workflow: unexpected argument 'now'"},
        {{"db", "drop"}, 2, Err, "kx db: unknown subcommand 'drop'"},
        {{"db", "status", "--conection", "x"}, 2, Err, "kx db: unknown option --conection"},
        {{"db", "status", "--connection"}, 2, Err, "option --connection needs a value"},
        {{"db", "status", "--no-seed"}, 2, Err, "kx db status: --no-seed is not an option of this command"},
        {{"db", "status", "now"}, 2, Err, "kx db status: unexpected argument 'now'"},
        {{"db", "procedures", "all"}, 2, Err, "unexpected argument 'all'"},
        {{"db", "call"}, 2, Err, "kx db call: missing argument"},
        {{"db", "call", "UniversalTime", "null"}, 2, Err, "@UtcNow of UniversalTime is in-out"},
        {{"db", "call", "UserSession_Ins", "1", "x", "y"}, 2, Err, "UserSession_Ins takes 2 value(s)"},
        {{"db", "call", "UserSession_Ins", "1"}, 2, Err, "not 1: missing @"},
        {{"db", "status", "--connection", ""}, 2, Err, "--connection is empty"},
        {{"version", "now"}, 2, Err, "unexpected argument 'now'"},
        // Failures: the error on standard error, status 1.
        {{"script", "no-such-file.kxs"}, 1, Err, "File not found: no-such-file.kxs"},
        {{"script", home.path().string()}, 1, Err, "is a directory"},
        {{"db", "status"}, 1, Err, "run kx init"},
        {{"db", "call", "UniversalTime", "out:null"}, 1, Err, "run kx init"},
    };
    for (const auto& c : cases) check(c);
    EXPECT_FALSE(fs::exists(home.path() / "data")) << "nothing made a database or its folder";
}

TEST(KxCommand, OnAnInitialisedRoot) {
    const kx::test::ScopedHome home;
    // Results on standard output, what the command tells of itself on standard error: both pipe.
    const Outcome init = kx({"init"});
    EXPECT_EQ(init.status, 0) << init.err;
    EXPECT_TRUE(has(init.out, "Installation root: " + home.path().string())) << init.out;
    EXPECT_TRUE(has(init.err, "Database: Provider=SQLite;")) << init.err;
    EXPECT_TRUE(has(kx({"init"}).out, "The database is up to date.")) << "a second run changes nothing";
    check({{"script", "--", "-"}, 0, Out, ""});  // standard input, empty
    const Outcome status = kx({"db", "status"});
    EXPECT_EQ(status.status, 0);
    EXPECT_TRUE(has(status.out, "Schema version ")) << status.out;
    EXPECT_FALSE(has(status.out, "Database:")) << status.out;
    EXPECT_TRUE(has(status.err, "Database: Provider=SQLite;")) << status.err;
    const Outcome time = kx({"db", "call", "--connection=Data Source=" + (home.path() / "data" / "ordavia.db").string(),
                             "UniversalTime", "out:null"});
    EXPECT_EQ(time.status, 0) << time.err;
    EXPECT_TRUE(std::regex_search(time.out, std::regex(R"(@UtcNow = \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << time.out;

    // An order response: the reader's failure event on standard error, status 1.
    const fs::path response = home.path() / "response.xml";
    std::ofstream(response) << "<OrderResponse><OrderResponseHeader><OrderReference/></OrderResponseHeader>"
                               "<ListOfOrderResponseDetail/></OrderResponse>";
    const fs::path broken = home.path() / "broken.xml";
    std::ofstream(broken) << "<OrderResponse>";
    check({{"poresponse", response.string(), "NO-SUCH-REF"},
           1,
           Err,
           "kx poresponse: Unable to get Log data for PO Reference Location :POResCollector::SavePOResData "});
    check(
        {{"poresponse", broken.string(), "REF"}, 1, Err, "kx poresponse: Could not load POResponse xml sucessfully "});
    check({{"poresponse", response.string()}, 2, Err, "usage: kx poresponse"});
    // A document over the XML size limit is refused before it is read whole.
    {
        const fs::path ini = home.path() / "windows" / "KxINFO03.INI";
        const std::string settings = fs::exists(ini) ? readFile(ini) : std::string();
        fs::create_directories(ini.parent_path());
        std::ofstream(ini, std::ios::app) << "\n[XML]\nMaxDocumentBytes=64\n";
        check({{"poresponse", response.string(), "REF"}, 1, Err, "The document is larger than the 64 bytes allowed."});
        std::ofstream(ini, std::ios::trunc) << settings;
    }

    // The workflow passes over the demonstration tenant, which sets no time-outs: nothing is due.
    check({{"workflow", "notify"}, 0, Out, "Reminder pass done."});
    check({{"workflow", "escalate"}, 0, Out, "Escalation pass done."});
}

// The ```vb blocks of a Markdown file.
std::vector<std::string> scriptExamples(const fs::path& file) {
    const std::string text = readFile(file);
    std::vector<std::string> blocks;
    const std::regex block("```vb\n([\\s\\S]*?)```");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), block); it != std::sregex_iterator(); ++it)
        blocks.push_back((*it)[1]);
    return blocks;
}

TEST(KxCommand, RunsTheDocumentationsExamplesAndTheTour) {
    const kx::test::ScopedHome home;
    ASSERT_EQ(kx({"init"}).status, 0);
    const fs::path source = KX_SOURCE_DIR;
    std::vector<std::string> scripts = scriptExamples(source / "docs" / "kx-script.md");
    ASSERT_GE(scripts.size(), 5u) << "the examples are read from the documentation";
    scripts.push_back(readFile(source / "examples" / "tour.kxs"));
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        const fs::path file = home.path() / ("example" + std::to_string(i) + ".kxs");
        std::ofstream(file) << scripts[i];
        const Outcome o = kx({"script", file.string()});
        EXPECT_EQ(o.status, 0) << scripts[i] << "\n" << o.err;
        EXPECT_TRUE(o.err.empty()) << scripts[i] << "\n" << o.err;
    }
}

}  // namespace
