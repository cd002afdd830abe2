// Payment methods: card data sealed at rest, opened only by the one-row read and only with the
// installation's key (missing, wrong or moved: a failure, never a made-up text), masked in lists; the
// record's own rules; and the users' links with the one update.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "Database/CardCipher.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/win/InstallRoot.h"
#include "Server/References/KxCom03.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

const char* const kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class PaymentMethodTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        setKey(kKey);
        user_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        card_ = addCard("4111111111111111", "AUTH9876");
        sql("INSERT INTO UserPaymentMethod (SysUserID, PaymentMethodID, Priority) VALUES (?, ?, 2)",
            {Variant(user_), Variant(card_)});
        sql("INSERT INTO SupplierPaymentType (SupplierID, PaymentTypeID) VALUES (7, 2)");
    }
    static void setKey(const std::string& key) { std::ofstream(db::CardCipher::keyFile()) << key << "\n"; }
    std::int32_t addCard(const std::string& number, const std::string& auth) {
        sql("INSERT INTO PaymentMethod (PaymentTypeID, CreditName, CorpCard, CardRefNum) VALUES (2, 'Holder', 1, 'R')");
        const std::int32_t id = this->number("SELECT MAX(PaymentMethodID) FROM PaymentMethod");
        sql("UPDATE PaymentMethod SET CreditNumSealed = ?, CreditNumLast4 = ?, CardAuthCodeSealed = ?, "
            "CardAuthCodeLast4 = ? WHERE PaymentMethodID = ?",
            {Variant(db::CardCipher::seal(number, db::CardCipher::binding("PaymentMethod", id, "CreditNum"))),
             Variant(db::CardCipher::lastFour(number)),
             Variant(db::CardCipher::seal(auth, db::CardCipher::binding("PaymentMethod", id, "CardAuthCode"))),
             Variant(db::CardCipher::lastFour(auth)), Variant(id)});
        return id;
    }
    // A session of the card's user, for the user's organization.
    std::shared_ptr<IKxSession> holder() {
        auto s = sessionOf(user_);
        s->setBorgID(number("SELECT HomeBorgID FROM SysUser WHERE SysUserID = ?", {Variant(user_)}));
        return s;
    }
    std::shared_ptr<IKxSession> sessionOf(std::int32_t user) {
        auto s = session();
        s->setUserID(user);
        return s;
    }
    std::shared_ptr<IPaymentMethod> method(std::int32_t id) {
        auto m = make<IPaymentMethod>("KxCom03.PaymentMethod");
        m->LetProperty("PaymentMethodID", Variant(id));
        return m;
    }
    std::int32_t user_ = 0, card_ = 0;
};

TEST_P(PaymentMethodTest, CardDataIsSealedAtRestAndOpenedOnlyForTheRecord) {
    const auto m = method(card_);
    ASSERT_TRUE(m->GetData(holder())) << m->Error()->Description();
    EXPECT_EQ(vb::CStr(m->Property("CreditNum")), "4111111111111111");
    EXPECT_EQ(vb::CStr(m->Property("CardAuthCode")), "AUTH9876");
    EXPECT_EQ(vb::CLng(m->Property("CorpCard")), -1);

    // Nothing stored holds the clear texts.
    const std::int32_t clear = number(
        "SELECT COUNT(*) FROM PaymentMethod WHERE CreditNumSealed LIKE '%4111111111111111%' OR "
        "CardAuthCodeSealed LIKE '%AUTH9876%' OR CreditNumLast4 <> '1111' OR CardAuthCodeLast4 <> '9876'");
    EXPECT_EQ(clear, 0);
    // On SQLite, the database files themselves (the write-ahead log included) hold no clear text either.
    const std::string connection = db().connectionString();
    const auto source = connection.find("Data Source=");
    if (connection.find("SQLite") != std::string::npos && source != std::string::npos) {
        std::string file = connection.substr(source + 12);
        file = file.substr(0, file.find(';'));
        for (const std::string& path : {file, file + "-wal", file + "-journal"}) {
            std::ifstream in(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find("4111111111111111"), std::string::npos) << path;
            EXPECT_EQ(bytes.find("AUTH9876"), std::string::npos) << path;
        }
    }

    // Lists show the last four characters only.
    const auto mine = session();
    mine->setUserID(user_);
    for (const auto& rows : {m->GetList(holder()), m->GetListByUserIDAndSupplierID(mine, 7, 0)}) {
        ASSERT_NE(rows, nullptr);
        for (; !rows->Eof(); rows->MoveNext()) {
            if (vb::CLng(rows->Collect(Variant("PaymentMethodID"))) != card_) continue;
            EXPECT_EQ(vb::CStr(rows->Collect(Variant("CreditNum"))), "****1111");
            EXPECT_EQ(vb::CStr(rows->Collect(Variant("CardAuthCode"))), "****9876");
        }
    }
    EXPECT_EQ(m->GetListByUserIDAndSupplierID(mine, 8, 0), nullptr) << "a supplier that takes no such type";

    // The organization's list masks them too.
    const std::int32_t east = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
    sql("INSERT INTO BorgPaymentMethod (BorgID, PaymentMethodID) VALUES (?, ?)", {Variant(east), Variant(card_)});
    const auto org = make<IBorg>("KxCom03.Borg");
    org->setBorgID(east);
    const auto offered = org->GetBorgPaymentMethod(holder());
    ASSERT_NE(offered, nullptr) << org->Error()->Description();
    EXPECT_EQ(vb::CStr(offered->Collect(Variant("CreditNum"))), "****1111");
}

TEST_P(PaymentMethodTest, WithoutTheRightKeyNoCardTextComesBack) {
    // A sealed value moved to another row does not open there either.
    const std::int32_t other = addCard("5500000000000004", "A1");
    sql("INSERT INTO UserPaymentMethod (SysUserID, PaymentMethodID, Priority) VALUES (?, ?, 3)",
        {Variant(user_), Variant(other)});
    sql("UPDATE PaymentMethod SET CreditNumSealed = (SELECT CreditNumSealed FROM PaymentMethod WHERE "
        "PaymentMethodID = ?) WHERE PaymentMethodID = ?",
        {Variant(card_), Variant(other)});
    // Nor one sealed with the name of the column that stores it: the binding names the field as it is read
    // ("CreditNum"), as the README tells the program that writes cards.
    const std::int32_t misbound = addCard("4000000000000002", "A2");
    sql("INSERT INTO UserPaymentMethod (SysUserID, PaymentMethodID, Priority) VALUES (?, ?, 4)",
        {Variant(user_), Variant(misbound)});
    sql("UPDATE PaymentMethod SET CreditNumSealed = ? WHERE PaymentMethodID = ?",
        {Variant(db::CardCipher::seal("4000000000000002",
                                      db::CardCipher::binding("PaymentMethod", misbound, "CreditNumSealed"))),
         Variant(misbound)});
    struct Case {
        const char* key;
        std::int32_t id;
    };
    for (const Case& c :
         {Case{"", card_}, Case{"ff112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", card_},
          Case{"not hex", card_}, Case{kKey, other}, Case{kKey, misbound}}) {
        SCOPED_TRACE(c.key);
        setKey(c.key);
        const auto m = method(c.id);
        EXPECT_FALSE(m->GetData(holder()));
        EXPECT_FALSE(m->Success());
        EXPECT_NE(m->Error()->Description().find("card key"), std::string::npos) << m->Error()->Description();
        EXPECT_EQ(vb::CStr(m->Property("CreditNum")), "");
        EXPECT_EQ(vb::CStr(m->Property("CreditName")), "") << "the failed read copied nothing";
    }
    // Lists need no key.
    setKey("");
    EXPECT_NE(method(card_)->GetList(holder()), nullptr);
}

TEST_P(PaymentMethodTest, TheRecordsOwnRules) {
    const auto m = method(card_);
    m->LetProperty("BuyerCode", Variant(std::string("B-1")));
    m->LetProperty("Priority", Variant(4));
    ASSERT_TRUE(m->IsDirty()) << "Priority marks it";
    ASSERT_TRUE(m->GetData(holder()));
    m->LetProperty("BuyerCode", Variant(std::string("B-2")));
    EXPECT_FALSE(m->IsDirty()) << "the buyer's code does not";
    EXPECT_EQ(vb::CLng(m->Property("Priority")), 4) << "no load writes it";
    m->LetProperty("CorpCard", Variant(5));
    EXPECT_EQ(vb::CLng(m->Property("CorpCard")), 5);
    EXPECT_TRUE(m->Clear());
    EXPECT_TRUE(m->IsDirty());
    EXPECT_EQ(vb::CStr(m->Property("BuyerCode")), "");
    EXPECT_EQ(vb::CDate(m->Property("CreditExpiration")).value, 0);
}

TEST_P(PaymentMethodTest, UserLinksAndTheExpiryUpdate) {
    const auto link = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
    link->LetProperty("PaymentMethodID", Variant(card_));
    link->LetProperty("Priority", Variant(9));
    ASSERT_TRUE(link->SetCreditCardValues(holder(), user_, card_, Variant(Date{46000}), 3));
    EXPECT_TRUE(link->Success());
    EXPECT_FALSE(link->IsDirty());
    EXPECT_EQ(vb::CLng(link->Property("Priority")), 9) << "the properties stay";
    EXPECT_EQ(number("SELECT Priority FROM UserPaymentMethod WHERE SysUserID = ? AND PaymentMethodID = ?",
                     {Variant(user_), Variant(card_)}),
              3);
    const auto expiry = link->GetDatabySysUserIDPayMethID(holder(), user_, card_);
    ASSERT_NE(expiry, nullptr);
    EXPECT_EQ(vb::CDate(expiry->Collect(Variant("CCExpiration"))).value, 46000);

    EXPECT_FALSE(link->SetCreditCardValues(holder(), user_, 999999, Variant(Date{46000}), 1));
    EXPECT_FALSE(link->Success());
    EXPECT_EQ(link->Error()->Location().rfind("UserPaymentMethod::SetCreditCardValues ", 0), 0u);

    const auto links = link->GetDatabySysUserID(holder(), user_);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(vb::CLng(links->Collect(Variant("PaymentMethodID"))), card_);

    // No row: True, no user, the first priority, the payment method kept.
    const auto none = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
    none->LetProperty("PaymentMethodID", Variant(999999));
    none->LetProperty("SysUserID", Variant(5));
    EXPECT_TRUE(none->GetData(holder()));
    EXPECT_EQ(vb::CLng(none->Property("SysUserID")), 0);
    EXPECT_EQ(vb::CLng(none->Property("Priority")), 1);
    EXPECT_EQ(vb::CLng(none->Property("PaymentMethodID")), 999999);
}

// Only the card's own user opens, lists or changes their cards: anyone else, whatever they hold
// (the demonstration user holds every privilege; a stranger of another organization; a session
// without a user), is refused with 70 and nothing is opened or written. User 0 passes the check as the
// caller's own, but only the supplier list reads it as the caller: the user links send 0 as given, and
// user 0 has no cards, so they find nothing and write nothing.
TEST_P(PaymentMethodTest, OnlyTheCardsOwnUserReachesTheirCards) {
    const std::int32_t demo = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    const std::int32_t europe = number(
        "SELECT SysUserID FROM SysUser WHERE HomeBorgID = "
        "(SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe')");
    enum class Outcome { Reached, Nothing, Refused };
    const auto listed = [](const IKxFrame& object, const std::shared_ptr<ado::Recordset>& rows) {
        if (!rows) return object.Error()->Number() == 70 ? Outcome::Refused : Outcome::Nothing;
        return rows->Bof() && rows->Eof() ? Outcome::Nothing : Outcome::Reached;
    };
    struct Member {
        const char* name;
        bool zeroIsTheCaller;
        std::function<Outcome(const std::shared_ptr<IKxSession>&, std::int32_t)> call;  // the user named
    };
    const std::vector<Member> members = {
        {"GetData", true,
         [&](const auto& s, std::int32_t) {
             const auto m = method(card_);
             const bool done = m->GetData(s);
             EXPECT_EQ(vb::CStr(m->Property("CreditNum")) == "4111111111111111", done) << "opened only when allowed";
             return done ? Outcome::Reached : Outcome::Refused;
         }},
        {"GetListByUserIDAndSupplierID", true,
         [&](const auto& s, std::int32_t user) {
             const auto m = method(card_);
             return listed(*m, m->GetListByUserIDAndSupplierID(s, 7, user));
         }},
        {"GetDatabySysUserID", false,
         [&](const auto& s, std::int32_t user) {
             const auto link = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
             return listed(*link, link->GetDatabySysUserID(s, user));
         }},
        {"GetDatabySysUserIDPayMethID", false,
         [&](const auto& s, std::int32_t user) {
             const auto link = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
             return listed(*link, link->GetDatabySysUserIDPayMethID(s, user, card_));
         }},
        {"SetCreditCardValues", false,
         [&](const auto& s, std::int32_t user) {
             const auto link = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
             if (link->SetCreditCardValues(s, user, card_, Variant(Date{47000}), 7)) return Outcome::Reached;
             return link->Error()->Number() == 70 ? Outcome::Refused : Outcome::Nothing;
         }},
    };
    struct Caller {
        const char* who;
        std::int32_t sessionUser, named;
        bool allowed;
    };
    for (const Caller& c : {Caller{"the holder, by id", user_, user_, true}, Caller{"the holder, by 0", user_, 0, true},
                            Caller{"every privilege, the holder named", demo, user_, false},
                            Caller{"another organization", europe, user_, false}, Caller{"no user", 0, user_, false},
                            Caller{"no user, 0 named", 0, 0, false}}) {
        bool written = false;
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(c.who) + " " + m.name);
            const bool own = c.sessionUser == user_ && (c.named == user_ || m.zeroIsTheCaller);
            const Outcome expected = !c.allowed ? Outcome::Refused : own ? Outcome::Reached : Outcome::Nothing;
            EXPECT_EQ(m.call(sessionOf(c.sessionUser), c.named), expected);
            written = written || (expected == Outcome::Reached && std::string(m.name) == "SetCreditCardValues");
        }
        const std::int32_t changed = number(
            "SELECT COUNT(*) FROM UserPaymentMethod WHERE PaymentMethodID = ? AND Priority = 7", {Variant(card_)});
        EXPECT_EQ(changed, written ? 1 : 0) << c.who;
        EXPECT_EQ(number("SELECT COUNT(*) FROM UserPaymentMethod WHERE SysUserID = 0"), 0) << c.who;
        sql("UPDATE UserPaymentMethod SET Priority = 2 WHERE PaymentMethodID = ?", {Variant(card_)});
    }
    const auto refused = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
    EXPECT_FALSE(refused->SetCreditCardValues(sessionOf(demo), user_, card_, Variant(Date{47000}), 7));
    EXPECT_EQ(refused->Error()->Number(), 70);
    EXPECT_EQ(refused->Error()->Description(), "Permission denied");
}

using SignedOutCardsTest = WithSignOuts<PaymentMethodTest>;

// Opening a card in the clear asks no privilege either: a session signed out in any way opens nothing (a
// reload that failed holds no user, whom no card is linked to).
TEST_P(SignedOutCardsTest, OnlyASignedInSessionOpensItsCard) {
    for (const SignOutCase& c : kSignOuts) {
        const auto m = method(card_);
        EXPECT_FALSE(m->GetData(signedOut(c.how, user_, 0))) << c.name;
        EXPECT_EQ(m->Error()->Number(), c.how == SignOut::ReloadFailed ? 70 : vbObjectError + 11816) << c.name;
        EXPECT_EQ(vb::CStr(m->Property("CreditNum")), "") << c.name;
    }
    const auto m = method(card_);
    EXPECT_TRUE(m->GetData(signedIn(user_, 0))) << m->Error()->Description();
    EXPECT_EQ(vb::CStr(m->Property("CreditNum")), "4111111111111111");
}

// The user's own cards ask no privilege: a session signed out in any way changes none of them (a reload
// that failed holds no user, whose cards are nobody's).
TEST_P(SignedOutCardsTest, OnlyASignedInSessionChangesItsCards) {
    const auto link = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
    const auto priority = [&] {
        return number("SELECT Priority FROM UserPaymentMethod WHERE SysUserID = ? AND PaymentMethodID = ?",
                      {Variant(user_), Variant(card_)});
    };
    for (const SignOutCase& c : kSignOuts) {
        EXPECT_FALSE(link->SetCreditCardValues(signedOut(c.how, user_, 0), user_, card_, Variant(Date{47000}), 7))
            << c.name;
        EXPECT_EQ(link->Error()->Number(), c.how == SignOut::ReloadFailed ? 70 : vbObjectError + 11816) << c.name;
        EXPECT_EQ(priority(), 2) << c.name;
    }
    EXPECT_TRUE(link->SetCreditCardValues(signedIn(user_, 0), user_, card_, Variant(Date{47000}), 7));
    EXPECT_EQ(priority(), 7);
}

// The executor and `kx db call` reach the procedure without the class: it hands out sealed text only.
TEST_P(PaymentMethodTest, TheProcedureHandsOutNoCardInTheClear) {
    const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    const auto row = data->SqlExecSpRs("PaymentMethod_Sel", {{Variant(card_)}});
    ASSERT_TRUE(data->Success()) << data->Error()->Description();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(vb::CStr(row->Collect(Variant("CreditNum"))).find("1111"), std::string::npos);
    EXPECT_EQ(vb::CStr(row->Collect(Variant("CardAuthCode"))).find("AUTH"), std::string::npos);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(PaymentMethodTest);
KX_INSTANTIATE_ENGINE_TESTS(SignedOutCardsTest);

}  // namespace kx::test
