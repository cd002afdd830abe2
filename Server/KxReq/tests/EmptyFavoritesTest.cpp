// Favourites read through the real catalogue (no stand-in registered): a user without favourites gets
// an empty list with Success True, not the catalogue's missing recordset taken for a failure; a
// favourite added shows as its row.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

using EmptyFavoritesTest = RequisitionTest;

TEST_P(EmptyFavoritesTest, AnEmptyListFromTheRealCatalogue) {
    sql("DELETE FROM FavoriteItem");
    const auto s = sessionOf(demo_, "");
    const auto fav = make<IFavoriteItems>("KxReq03.FavoriteItems");
    const auto none = fav->GetList(s);
    ASSERT_NE(none, nullptr) << failure(*fav);
    EXPECT_TRUE(fav->Success());
    EXPECT_TRUE(none->Bof() && none->Eof());

    fav->LetProperty("PartBaseID", Variant(1002));
    ASSERT_TRUE(fav->AddNew(s)) << failure(*fav);
    const auto one = fav->GetList(s);
    ASSERT_NE(one, nullptr) << failure(*fav);
    EXPECT_FALSE(one->Eof());
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(EmptyFavoritesTest);

}  // namespace kx::test
