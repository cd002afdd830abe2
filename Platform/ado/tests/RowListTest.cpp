// The block row storage: rows a procedure builds itself, column changes of fabricated recordsets,
// MaxRecords truncation, and a recycled value block that carries nothing over.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/ado/RowList.h"
#include "Platform/com/Vb.h"

namespace kx::ado {
namespace {

// Each row as text, "1,a|2,b", Null as "-".
std::string textOf(const RowList& rows) {
    std::string out;
    for (const auto row : rows) {
        if (!out.empty()) out += '|';
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += ',';
            out += row[c].isNull() ? "-" : vb::CStr(row[c]);
        }
    }
    return out;
}

RowList grid(std::size_t width, int rows) {
    RowList list(width);
    for (int r = 0; r < rows; ++r)
        list.appendRow([&](std::size_t c) { return Variant(std::to_string(r) + static_cast<char>('a' + c)); });
    return list;
}

TEST(RowList, RowsOfAProcedureAreCompletedToTheLongest) {
    const RowList rows(std::vector<Row>{{Variant(1)}, {Variant(2), Variant("b"), Variant(true)}, {}});
    EXPECT_EQ(rows.width(), 3u);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(textOf(rows), "1,-,-|2,b,True|-,-,-");
    EXPECT_EQ(RowList(std::vector<Row>{}).size(), 0u);
}

TEST(RowList, ColumnChangesAndTruncationKeepTheOtherValuesInPlace) {
    struct Case {
        const char* name;
        void (*change)(RowList&);
        const char* expected;
    } cases[] = {
        {"column appended", [](RowList& l) { l.appendColumn(); }, "0a,0b,0c,-|1a,1b,1c,-"},
        {"middle column removed", [](RowList& l) { l.removeColumn(1); }, "0a,0c|1a,1c"},
        {"last column removed", [](RowList& l) { l.removeColumn(2); }, "0a,0b|1a,1b"},
        {"truncated to one row", [](RowList& l) { l.truncate(1); }, "0a,0b,0c"},
        {"truncated past its end", [](RowList& l) { l.truncate(5); }, "0a,0b,0c|1a,1b,1c"},
        {"row appended", [](RowList& l) { l.appendRow([](std::size_t) { return Variant::null(); }); },
         "0a,0b,0c|1a,1b,1c|-,-,-"},
    };
    for (const auto& c : cases) {
        RowList list = grid(3, 2);
        c.change(list);
        EXPECT_EQ(textOf(list), c.expected) << c.name;
    }
}

// Wide rows fill a block after a few dozen rows: values keep their rows across block boundaries
// through appends, truncation and column changes.
TEST(RowList, RowsSpanningSeveralBlocksKeepTheirValues) {
    constexpr std::size_t kWidth = 1000;
    constexpr int kRows = 150;
    const auto cellsOk = [](const RowList& list, std::size_t width, int rows, std::size_t skipped) {
        if (list.size() != static_cast<std::size_t>(rows) || list.width() != width) return false;
        for (int r = 0; r < rows; ++r) {
            const auto row = list[static_cast<std::size_t>(r)];
            for (std::size_t c = 0; c < width; ++c) {
                const std::size_t source = c < skipped ? c : c + 1;
                const bool added = source >= kWidth;
                if (added ? !row[c].isNull() : vb::CLng(row[c]) != r * 10000 + static_cast<int>(source)) return false;
            }
        }
        return true;
    };
    const auto make = [] {
        RowList list(kWidth);
        for (int r = 0; r < kRows; ++r)
            list.appendRow([&](std::size_t c) { return Variant(r * 10000 + static_cast<int>(c)); });
        return list;
    };
    RowList list = make();
    EXPECT_TRUE(cellsOk(list, kWidth, kRows, kWidth));
    list.truncate(97);
    EXPECT_TRUE(cellsOk(list, kWidth, 97, kWidth));
    list.appendColumn();
    EXPECT_TRUE(cellsOk(list, kWidth + 1, 97, kWidth + 1));
    RowList narrowed = make();
    narrowed.removeColumn(3);
    EXPECT_TRUE(cellsOk(narrowed, kWidth - 1, kRows, 3));
    RowList moved = std::move(narrowed);
    EXPECT_TRUE(cellsOk(moved, kWidth - 1, kRows, 3));
    EXPECT_TRUE(narrowed.empty());
}

TEST(RowList, ACellThatFailsLeavesTheListAsItWas) {
    RowList list = grid(3, 2);
    EXPECT_THROW(list.appendRow([](std::size_t c) {
        if (c == 2) throw std::runtime_error("unreadable");
        return Variant(1);
    }),
                 std::runtime_error);
    list.appendRow([](std::size_t) { return Variant("z"); });
    EXPECT_EQ(textOf(list), "0a,0b,0c|1a,1b,1c|z,z,z");
}

TEST(RowList, AListAfterAReleasedOneStartsEmpty) {
    { grid(4, 100); }
    const RowList next = grid(2, 1);
    EXPECT_EQ(next.size(), 1u);
    EXPECT_EQ(textOf(next), "0a,0b");
    const RowList empty(3);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(textOf(empty), "");
}

}  // namespace
}  // namespace kx::ado
