// Payment methods and the users' links to them. A card number and authorisation code never come out in
// the clear here: the one-row read hands out the sealed texts, lists their last four characters.
#include "Database/CardCipher.h"
#include "Database/procedures/OrganizationTree.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

// The list columns, with the card data masked.
std::string listQuery(const std::string& joinAndWhere) {
    return "SELECT p.PaymentMethodID, p.PaymentTypeID, p.CreditName, p.CreditNumLast4 AS CreditNum, "
           "p.CreditExpiration, p.CorpCard, p.BuyerDesc, p.CardAuthCodeLast4 AS CardAuthCode, p.CardRefNum "
           "FROM PaymentMethod p " +
           joinAndWhere;
}

// Masks the two card columns of every row in place.
void returnMasked(ado::ProcedureCall& call, const std::string& sql, const VariantList& params) {
    ado::ResultSet result = call.session().query(sql, params);
    auto& rows = result.rowSet->rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const std::size_t column : {std::size_t{3}, std::size_t{7}}) {
            Variant& value = rows[r][column];
            value = Variant(CardCipher::masked(vb::NullToString(value)));
        }
    }
    for (const std::size_t column : {std::size_t{3}, std::size_t{7}}) {
        result.rowSet->fields[column].type = ado::adVarWChar;
        result.rowSet->fields[column].definedSize = 8;
    }
    call.returnResult(std::move(result));
}

// "PaymentMethod_Sel": @PaymentMethodID. Its row with the card data as stored, sealed: the record
// class opens it once it has checked that the caller is the card's user, so no caller of the procedure
// itself (the executor, `kx db call`) sees a card in the clear.
void paymentMethodSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT PaymentMethodID, PaymentTypeID, CreditName, CreditNumSealed AS CreditNum, CreditExpiration, CorpCard, "
        "BuyerDesc, CardAuthCodeSealed AS CardAuthCode, CardRefNum FROM PaymentMethod WHERE PaymentMethodID = ?",
        {call.arg(0)});
}

// "PaymentMethod_Lst": every payment method, card data masked.
void paymentMethodLst(ado::ProcedureCall& call) { returnMasked(call, listQuery("ORDER BY p.PaymentMethodID"), {}); }

// "PaymentMethod_Lst_Reach": @BorgID organization. The payment methods of the users who work in it or in an
// organization below it, and of those organizations themselves, card data masked: the list a session of that
// organization may read.
void paymentMethodLstReach(ado::ProcedureCall& call) {
    returnMasked(call,
                 std::string(kOrganizationReach) +
                     listQuery("WHERE p.PaymentMethodID IN (SELECT u.PaymentMethodID FROM UserPaymentMethod u "
                               "JOIN BorgUser bu ON bu.SysUserID = u.SysUserID JOIN reach r ON r.BorgID = bu.BorgID "
                               "UNION SELECT bp.PaymentMethodID FROM BorgPaymentMethod bp JOIN reach r ON "
                               "r.BorgID = bp.BorgID) ORDER BY p.PaymentMethodID"),
                 {call.arg(0)});
}

// "PaymentMethod_Lst_UserSupp": @SysUserID, @SupplierID. The user's payment methods of a type the
// supplier accepts, by the user's priority; card data masked.
void paymentMethodLstUserSupp(ado::ProcedureCall& call) {
    returnMasked(call,
                 listQuery("JOIN UserPaymentMethod u ON u.PaymentMethodID = p.PaymentMethodID "
                           "JOIN SupplierPaymentType s ON s.PaymentTypeID = p.PaymentTypeID "
                           "WHERE u.SysUserID = ? AND s.SupplierID = ? ORDER BY u.Priority, p.PaymentMethodID"),
                 {call.arg(0), call.arg(1)});
}

// "BorgPaymentMethod_Sel": @BorgID. Its payment methods, card data masked.
void borgPaymentMethodSel(ado::ProcedureCall& call) {
    returnMasked(call,
                 listQuery("JOIN BorgPaymentMethod b ON b.PaymentMethodID = p.PaymentMethodID WHERE b.BorgID = ? "
                           "ORDER BY p.PaymentMethodID"),
                 {call.arg(0)});
}

// "UserPaymentMethod_Sel": @SysUserID. The user's links, by priority.
void userPaymentMethodSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT SysUserID, PaymentMethodID, Priority, CCExpiration FROM UserPaymentMethod WHERE SysUserID = ? "
        "ORDER BY Priority, PaymentMethodID",
        {call.arg(0)});
}

// "UserPaymentMethod_Sel_CCExp": @SysUserID, @PaymentMethodID. The card's expiry kept for the user.
void userPaymentMethodSelExp(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT u.SysUserID, u.PaymentMethodID, u.Priority, u.CCExpiration, p.CreditExpiration "
        "FROM UserPaymentMethod u JOIN PaymentMethod p ON p.PaymentMethodID = u.PaymentMethodID "
        "WHERE u.SysUserID = ? AND u.PaymentMethodID = ?",
        {call.arg(0), call.arg(1)});
}

// "UserPaymentMethod_Upd_CCExp": @SysUserID, @PaymentMethodID, @Priority, @CCExpiration. One statement,
// so two updates at once cannot interleave; a link that does not exist is an error, not a silent success.
void userPaymentMethodUpdExp(ado::ProcedureCall& call) {
    const std::int64_t changed = call.execute(
        "UPDATE UserPaymentMethod SET Priority = ?, CCExpiration = ? WHERE SysUserID = ? AND "
        "PaymentMethodID = ?",
        {call.arg(2), call.arg(3).isEmpty() ? Variant::null() : call.arg(3), call.arg(0), call.arg(1)});
    if (changed == 0) call.raise("The user has no such payment method.");
}

const ado::ProcedureParameter kUser{"@SysUserID", ado::adInteger};
const ado::ProcedureParameter kMethod{"@PaymentMethodID", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"PaymentMethod_Sel", paymentMethodSel, {kMethod}, "One payment method", ado::ProcedureAccess::Reads},
    {"PaymentMethod_Lst", paymentMethodLst, {}, "Every payment method, card data masked", ado::ProcedureAccess::Reads},
    {"PaymentMethod_Lst_Reach",
     paymentMethodLstReach,
     {{"@BorgID", ado::adInteger}},
     "The payment methods of an organization, of those below it and of their users, card data masked",
     ado::ProcedureAccess::Reads},
    {"PaymentMethod_Lst_UserSupp",
     paymentMethodLstUserSupp,
     {kUser, {"@SupplierID", ado::adInteger}},
     "A user's payment methods a supplier accepts",
     ado::ProcedureAccess::Reads},
    {"BorgPaymentMethod_Sel",
     borgPaymentMethodSel,
     {{"@BorgID", ado::adInteger}},
     "An organization's payment methods, card data masked",
     ado::ProcedureAccess::Reads},
    {"UserPaymentMethod_Sel", userPaymentMethodSel, {kUser}, "A user's payment methods", ado::ProcedureAccess::Reads},
    {"UserPaymentMethod_Sel_CCExp",
     userPaymentMethodSelExp,
     {kUser, kMethod},
     "The card expiry of one of a user's payment methods",
     ado::ProcedureAccess::Reads},
    {"UserPaymentMethod_Upd_CCExp",
     userPaymentMethodUpdExp,
     {kUser, kMethod, {"@Priority", ado::adInteger}, {"@CCExpiration", ado::adDBTimeStamp}},
     "Sets the card expiry and priority of one of a user's payment methods"},
});

}  // namespace kx::db
