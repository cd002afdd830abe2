// Test support for the ERP library: the product database of the test reached as the ERP reaches it,
// through the connection string of "KxINFO03.INI", and the library's classes by ProgID.
#pragma once
#include <memory>
#include <string>

#include "Outside/ERPImpl02/ERPImpl02.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/win/ProfileFile.h"
#include "Testing/ProductTesting.h"

namespace kx::erpassist::test {

template <class I>
std::shared_ptr<I> create(const std::string& progId) {
    return queryInterface<I>(createObject(progId));
}

class ErpTest : public kx::test::ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", db().connectionString());
    }

    std::shared_ptr<IERPDataFields> fieldsOf(const std::string& table) {
        auto fields = create<IERPDataFields>("ErpAssist03.SuppERPDataFields");
        fields->setMsERPDataObject(table);
        fields->Refresh();
        return fields;
    }
};

// The text of the error a call raises, as "<number> <source>: <description>"; empty when it raises none.
inline std::string raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const ComError& e) {
        return std::to_string(e.number()) + " " + e.source() + ": " + e.description();
    }
    return "";
}

}  // namespace kx::erpassist::test
