// The approval types and each organization's approval templates.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

// Reads and maintains approval templates, which are keyed by organization and approval type, and
// lists the custom approval types. Each procedure turns its positional arguments into one
// parameterized statement, so argument order, column lists and markers have to agree. The two
// template queries share this column list and must therefore alias BorgApprovalTemplate as t.
// Insert and update share one parameter list, from which each picks its values by index.
constexpr char kTemplateColumns[] =
    "t.BorgID, t.ApprovalTypeID, t.SeqNum, t.Enabled, t.IsParallel, t.IsCustom, t.ProgID, t.URL, t.PrevSeqNum, "
    "t.NextSeqNum";

// "BorgApprovalTemplate_Sel": @BorgID organization, @ApprovalTypeID approval type.
void templateSel(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kTemplateColumns +
                        " FROM BorgApprovalTemplate t WHERE t.BorgID = ? AND t.ApprovalTypeID = ?",
                    {call.arg(0), call.arg(1)});
}

// "BorgApprovalTemplate_Lst_Parnt": @ReqID requisition. The templates of the requisition's organization
// and of the organizations above it, grouped by organization from the nearest one that has templates
// upwards, each group in its sequence. Its one statement can be named ahead (ReadAhead.h).
ado::AheadRead templatesAboveRead(const VariantList& values) {
    // The recursion starts at the requisition's organization with level 0 and climbs one parent
    // per step, ending where no parent row matches. UNION ALL keeps repeated rows, so the level
    // limit is what ends the climb if parent links form a circle. For organization 5 under 3 under
    // 1, with templates only at 5 and 1, the rows of 5 (level 0) precede those of 1 (level 2), and
    // 3 adds none.
    return {std::string("WITH RECURSIVE up (BorgID, ParentBorgID, Level) AS ("
                        "  SELECT b.BorgID, b.ParentBorgID, 0 FROM Borg b "
                        "  JOIN ApprovalRequisition r ON r.ReqBorgID = b.BorgID WHERE r.ReqID = ?"
                        "  UNION ALL"
                        "  SELECT b.BorgID, b.ParentBorgID, up.Level + 1 FROM Borg b "
                        "  JOIN up ON b.BorgID = up.ParentBorgID WHERE up.Level < 100) "
                        "SELECT ") +
                kTemplateColumns +
                " FROM BorgApprovalTemplate t JOIN up ON up.BorgID = t.BorgID "
                "ORDER BY up.Level, t.SeqNum, t.ApprovalTypeID",
            values};
}

void templateLstParent(ado::ProcedureCall& call) {
    // Runs the same builder that is registered for reading ahead, so the SQL text and values of
    // both routes cannot drift apart.
    const ado::AheadRead read = templatesAboveRead({call.arg(0)});
    call.returnRows(read.sql, read.values);
}

// Has no t. prefix because an INSERT column list takes bare names. The order must match kTemplate,
// since values are bound by position.
const char kTemplateValues[] =
    "BorgID, ApprovalTypeID, SeqNum, Enabled, IsParallel, IsCustom, ProgID, URL, PrevSeqNum, NextSeqNum";

// "BorgApprovalTemplate_Ins": the ten values in the column order above.
void templateIns(ado::ProcedureCall& call) {
    VariantList values;
    for (std::size_t i = 0; i < 10; ++i) values.push_back(call.arg(i));
    call.execute(
        std::string("INSERT INTO BorgApprovalTemplate (") + kTemplateValues + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values);
}

// "BorgApprovalTemplate_Upd": the same ten values; the template is found by the first two.
void templateUpd(ado::ProcedureCall& call) {
    VariantList values;
    // Markers bind in textual order, so the eight SET values (arguments 2 to 9) go first and the
    // two WHERE keys last: SeqNum, argument 2, fills the first marker and BorgID, argument 0, the
    // ninth. The keys only select the row and are never rewritten.
    for (std::size_t i = 2; i < 10; ++i) values.push_back(call.arg(i));
    values.push_back(call.arg(0));
    values.push_back(call.arg(1));
    call.execute(
        "UPDATE BorgApprovalTemplate SET SeqNum = ?, Enabled = ?, IsParallel = ?, IsCustom = ?, ProgID = ?, URL = ?, "
        "PrevSeqNum = ?, NextSeqNum = ? WHERE BorgID = ? AND ApprovalTypeID = ?",
        values);
}

// "BorgApprovalTemplate_Del": @BorgID organization, @ApprovalTypeID approval type.
void templateDel(ado::ProcedureCall& call) {
    // Removes only the row with this key; the PrevSeqNum and NextSeqNum of other templates are not
    // adjusted here.
    call.execute("DELETE FROM BorgApprovalTemplate WHERE BorgID = ? AND ApprovalTypeID = ?",
                 {call.arg(0), call.arg(1)});
}

// "ApprovalType_Lst_Cust": the custom approval types with their rule classes.
void typeLstCustom(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT ApprovalTypeID, ApprovalTypeCode, ApprovalTypeDesc, ProgID FROM ApprovalType WHERE IsCustom = TRUE "
        "ORDER BY ApprovalTypeID");
}

const ado::ProcedureParameter kBorg{"@BorgID", ado::adInteger};
const ado::ProcedureParameter kType{"@ApprovalTypeID", ado::adInteger};
// Positions here are the argument indexes that templateIns and templateUpd use, so a parameter
// added or moved means changing both loops and their SQL. It copies kBorg and kType, which must be
// defined above it to be initialized first.
const std::vector<ado::ProcedureParameter> kTemplate = {kBorg,
                                                        kType,
                                                        {"@SeqNum", ado::adInteger},
                                                        {"@Enabled", ado::adBoolean},
                                                        {"@IsParallel", ado::adBoolean},
                                                        {"@IsCustom", ado::adBoolean},
                                                        {"@ProgID", ado::adVarWChar, ado::adParamInput, 100},
                                                        {"@URL", ado::adVarWChar, ado::adParamInput, 255},
                                                        {"@PrevSeqNum", ado::adInteger},
                                                        {"@NextSeqNum", ado::adInteger}};

}  // namespace

// The listing by requisition also registers its statement builder, which lets its read be prepared
// before the call.
KX_REGISTER_PROCEDURES({
    {"BorgApprovalTemplate_Sel",
     templateSel,
     {kBorg, kType},
     "One approval template of an organization",
     ado::ProcedureAccess::Reads},
    {"BorgApprovalTemplate_Lst_Parnt",
     templateLstParent,
     {{"@ReqID", ado::adInteger}},
     "The approval templates that apply to a requisition, nearest organization first",
     ado::ProcedureAccess::Reads,
     templatesAboveRead},
    {"BorgApprovalTemplate_Ins", templateIns, kTemplate, "Stores an approval template"},
    {"BorgApprovalTemplate_Upd", templateUpd, kTemplate, "Rewrites an approval template"},
    {"BorgApprovalTemplate_Del", templateDel, {kBorg, kType}, "Deletes an approval template"},
    {"ApprovalType_Lst_Cust", typeLstCustom, {}, "The custom approval types", ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
