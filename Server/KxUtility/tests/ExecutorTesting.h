// Test support for the executors: test-only stored procedures, a fresh database per test on each
// engine with the table they write, and the three executors behind their common interface.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Server/References/KxUtility03.h"
#include "Testing/TestDatabase.h"

namespace kx::test {

using test::Engine;

// The procedures (registered for every test of the executable):
//   KxTest_Row(values...)        one row of the values as given
//   KxTest_NullRow               one row (Null, 1)
//   KxTest_Empty                 an empty first result set, then one with a row
//   KxTest_Rows(n)               n rows of (i, "row i", Null)
//   KxTest_Log(note)             writes note into KxTestLog; no row set
//   KxTest_LogThenRow(note, v)   writes note, then returns one row of v
//   KxTest_LogThenFail(note)     writes note, then fails
//   KxTest_Outputs(values...)    hands back 100 + i for every position i
class ExecutorTest : public test::EngineTest {
protected:
    void SetUp() override;

    // What the table KxTestLog holds, read on a connection of its own.
    std::int32_t logged();
    void clearLog();
    // A new executor through the factory, on this test's database (MDataAccess opened).
    template <class I>
    std::shared_ptr<I> create(const std::string& className, const std::string& suffix = "") {
        auto executor = queryInterface<I>(createThroughFactory("KxUtility03." + className));
        executor->setConnString(db().connectionString() + suffix);
        return executor;
    }
    std::shared_ptr<IMDataAccess> openMDataAccess(const std::string& suffix = "");

    // The three executors, each made ready to call.
    struct Kind {
        const char* name;
        std::function<std::shared_ptr<IKxExecutor>()> make;
    };
    std::vector<Kind> kinds();

private:
    static ObjectPtr createThroughFactory(const std::string& progId);
};

// A list of references to the caller's variables, as a script passes bare variables.
ParamArray refsTo(std::vector<Variant>& variables);

}  // namespace kx::test
