/*
 * Draws the approval workflow of one requisition as an HTML table with clickable boxes. Data goes
 * through three stages held in the object: approval steps indexed by SeqNum, a logical grid with
 * one step per slot, and a finer matrix of HTML fragments in which boxes alternate with connecting
 * lines. BuildDataStructure clears the state, reads the steps, lays them out, reads the
 * requisition header, renders the matrix, then joins it row by row and adds the reviewers. Each
 * stage relies on the one before it. The cell accessors address the matrix that the latest build
 * left behind.
 */
#include "Server/KxWF/Diagram.h"

#include <algorithm>
#include <cmath>

#include "Database/procedures/DocumentStatus.h"
#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/HtmlText.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/ApprovalReview.h"
#include "Server/KxWF/WorkFlowModule.h"
#include "Server/References/KxReq03.h"

namespace kx::wf {
namespace {

constexpr std::int32_t kMaxStep = 100;
// Bounds the grid in both directions and also the entries of a step's path.
constexpr std::int32_t kMaxGrid = 50;
// A grid of n columns needs 2n-1 cells, because a connector stands between neighbouring boxes. 50
// columns give 99 cells and still fit; 51 would give 101 and are refused in BuildHTML.
constexpr std::int32_t kMaxCell = 100;
// Marker in place of a step number: as NextSeqNum it says that the flow splits after this step, as
// PrevSeqNum that parallel branches join at this step.
constexpr std::int16_t kSplit = -999;
constexpr std::int32_t kZoneCode = 15;
constexpr std::int32_t kDateFormat = 2;

// What a cell of the map shows: a step's status (the step statuses' own numbers), or a reviewer's cell.
enum Status : std::int16_t {
    Approved = db::kStepApproved,
    Rejected = db::kStepRejected,
    Pending = db::kStepPending,
    Waiting = db::kStepWaiting,
    Suspended = db::kStepSuspended,
    // Has an entry in the colour list only; a reviewer's box shows neither a status icon nor a
    // status label.
    Reviewer = 6,
};

// One segment of a vertical connector. Segments from successive table rows line up into a
// continuous bar.
constexpr const char* kGreyBar =
    "<td width='3' bgcolor='#808080'><img src='images/spacer.gif' width='1' height='1'></td>";
// The outer table of a box. Its black background shows through the 2-pixel padding around the
// coloured inner table and so forms the frame.
constexpr const char* kBlackTable = "<table border='0' cellpadding='2' cellspacing='0' bgcolor='#000000' width='100%'>";
// Closes what a box has open at its end, from the inside out: link, font, text cell, inner table,
// outer table and the map cell. A box must therefore end inside a link within a font element.
constexpr const char* kBoxClosing = "</a></font></td></tr></table></td></tr></table></td>";
constexpr const char* kSpacer10 = "<IMG height=10 src='images/spacer.gif' width=15><br>";

std::string colouredTable(const std::string& colour) {
    return "<table border='0' cellpadding='2' cellspacing='0' width='100%' bgcolor='#" + colour + "'>";
}

std::string number(std::int32_t n) { return std::to_string(n); }

// Null-safe reads of a step row: text joined to "" and left-trimmed, integers and dates with Null as 0.
std::string text(ado::Recordset& rows, const char* column) {
    return vb::LTrim(vb::NullToString(rows.Collect(Variant(column))));
}
std::int16_t integer(ado::Recordset& rows, const char* column) {
    return utility::Util::NullToInteger(rows.Collect(Variant(column)));
}
Date date(ado::Recordset& rows, const char* column) { return utility::Util::NullToDate(rows.Collect(Variant(column))); }

// Whole days from one date to a later one, rounded down.
std::int32_t daysBetween(Date from, Date to) { return static_cast<std::int32_t>(std::floor(to.value - from.value)); }

// A step's end date of 4000-01-01 says it has not ended (a suspended step keeps it): no date to show.
bool ended(Date endDate) { return endDate.value < kEndOfTime.value; }

}  // namespace

Diagram::Diagram() : ClassFrame({"Diagram", "KxWF03"}) { clear(); }

// Resets everything one build derives, so that no step, path or cell of an earlier requisition
// shows up in the next map. The vectors get one slot more than their maximum because steps, grid
// rows and cells count from 1; grid slot (0,0) carries the requisition header. The formatter is
// kept for reuse.
void Diagram::clear() {
    steps_.assign(kMaxStep + 1, MapStep{});
    grid_.assign((kMaxGrid + 1) * (kMaxGrid + 1), MapStep{});
    cells_.assign((kMaxCell + 1) * (kMaxCell + 1), MapCell{});
    walkDepth_ = walkOwner_ = stepCount_ = htmlXMax_ = htmlYMax_ = 0;
    firstStep_ = splitStep_ = joinStep_ = 0;
    hasSplit_ = hasJoin_ = false;
    minBeginDate_ = maxEndDate_ = headerSubmitDate_ = Date{};
    headerStatusId_ = 0;
}

Diagram::MapStep& Diagram::step(std::int32_t index) {
    if (index < 0 || index > kMaxStep) raiseVbError(vbErrSubscriptOutOfRange);
    return steps_[index];
}

// Both coordinates are checked separately because the storage is flat: row 51 of column 2 would
// compute index 2 * 51 + 51 = 153, which is row 0 of column 3, and would silently hit the wrong
// slot.
Diagram::MapStep& Diagram::grid(std::int32_t column, std::int32_t row) {
    if (column < 0 || column > kMaxGrid || row < 0 || row > kMaxGrid) raiseVbError(vbErrSubscriptOutOfRange);
    return grid_[column * (kMaxGrid + 1) + row];
}

Diagram::MapCell& Diagram::cell(std::int32_t x, std::int32_t y) {
    if (x < 0 || x > kMaxCell || y < 0 || y > kMaxCell) raiseVbError(vbErrSubscriptOutOfRange);
    return cells_[x * (kMaxCell + 1) + y];
}

// The bound also ends a walk that never meets its target, such as a circular chain: the walk fails
// at entry 51 instead of recursing without end.
std::int16_t& Diagram::pathEntry(MapStep& s, std::int32_t index) {
    if (index < 0 || index > kMaxGrid) raiseVbError(vbErrSubscriptOutOfRange);
    return s.path[index];
}

std::string Diagram::label(const std::shared_ptr<IKxSession>& session, std::int16_t message, const char* text) {
    return messageText(session, message, text);
}

// Clears before the guarded part starts, so even a failed build leaves nothing of the previous
// map.
bool Diagram::BuildDataStructure(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                 const std::string& mode, std::int16_t SeqNum, Variant& HTML_Result,
                                 const std::string& psFontFace, const Variant&) {
    clear();
    return run<Outcome::Untouched>(
        "BuildDataStructure",
        [&] {
            mode_ = mode;
            fontFace_ = psFontFace;
            focusSeqNum_ = SeqNum;
            // Indexed by status number, hence the empty entry at 0; the seventh colour belongs to
            // Reviewer.
            statusColor_ = {"", "99cc99", "FF6666", "ffff99", "C7CFD8", "66cccc", "FFCC99"};
            statusImage_ = {"",
                            "icon_workflow_approved",
                            "icon_workflow_reject",
                            "icon_workflow_pending",
                            "icon_workflow_waiting",
                            "icon_workflow_suspend"};
            const char* labels[] = {"Approved", "Rejected", "Pending", "Waiting", "Suspended"};
            // Message numbers run parallel to the status numbers: status 1 takes 12125 and
            // labels[0], status 5 takes 12129 and labels[4]. Renumbering the statuses would break
            // both lookups.
            for (std::int16_t s = Approved; s <= Suspended; ++s)
                statusLabel_[s] = label(p_Session, static_cast<std::int16_t>(12124 + s), labels[s - 1]);
            readSteps(p_Session, plngReqID);
            const auto [columns, rows] = layOut();
            // Has to come before BuildHTML, which takes the requester's name, status and submit
            // date from the header. It may follow layOut because steps are placed from column 2
            // and row 1 on, never in slot (0,0).
            readHeader(p_Session, plngReqID);
            BuildHTML(columns, rows, p_Session);
            std::string map;
            // Rows form the outer loop because the fragment at x = 1 opens a table row and the one
            // at htmlXMax_ closes it; any other order would tear the rows apart.
            for (std::int16_t y = 1; y <= htmlYMax_; ++y)
                for (std::int16_t x = 1; x <= htmlXMax_; ++x) map += cell(x, y).html;
            HTML_Result = Variant(map + reviewerStrip(p_Session, plngReqID));
            return true;
        },
        false,
        [&] {
            // stepCount_ tells how far the reading came: it is 0 if the step list could not be
            // fetched at all.
            HTML_Result = Variant("Error in creating workflow map: ReqID =" + number(plngReqID) +
                                  " , Rows=" + number(stepCount_));
        });
}

// Stores each step at the index given by its SeqNum, not in reading order. The later loops run
// from 1 to stepCount_, so they count on the numbers being 1 to n without gaps.
void Diagram::readSteps(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    auto approvals = create<IApprovals>("KxWF03.Approvals");
    const auto rows = approvals->GetListRs(session, reqId, 0);
    if (!approvals->Success()) utility::raiseFailureOf(*approvals);
    // A requisition without steps is no error. stepCount_ stays 0 and the map shrinks to the
    // requester's box, a line and the order box.
    if (approvals->NoRows() || !rows) return;
    for (; !rows->Eof(); rows->MoveNext()) {
        ++stepCount_;
        MapStep& s = step(integer(*rows, "SeqNum"));
        s.approvalStatusCode = text(*rows, "ApprovalStatusCode");
        s.approvalStatusId = integer(*rows, "ApprovalStatusID");
        s.approvalTypeCode = text(*rows, "ApprovalTypeCode");
        s.approveBeginDate = date(*rows, "ApproveBeginDate");
        s.approveEndDate = date(*rows, "ApproveEndDate");
        s.approverBorgName = text(*rows, "ApproverBorgName");
        s.approverEmail = text(*rows, "ApproverEmail");
        s.approverName = text(*rows, "ApproverName");
        s.comments = text(*rows, "Comments");
        s.nextSeqNum = integer(*rows, "NextSeqNum");
        s.prevSeqNum = integer(*rows, "PrevSeqNum");
        s.seqNum = integer(*rows, "SeqNum");
    }
}

// Follows NextSeqNum from start to the step whose NextSeqNum is the target, writing the way into the
// Path of the step at walkOwner_; the last entry repeats the final step.
std::int16_t Diagram::walkChain(std::int16_t start, std::int16_t target) {
    // For a chain 3, 5, 7 whose last step points to the target, the entries from 1 on become 5, 7,
    // 7 and the result is 3. A chain of one step stores itself at entry 1 and returns 1.
    const std::int16_t next = step(start).nextSeqNum;
    if (next == target) {
        pathEntry(step(walkOwner_), walkDepth_) = start;
        return 1;
    }
    pathEntry(step(walkOwner_), walkDepth_) = next;
    ++walkDepth_;
    return static_cast<std::int16_t>(walkChain(next, target) + 1);
}

// Entries start at 1 because the owner itself is the head of the run. walkDepth_ and walkOwner_
// are shared with the recursion, so they must be set anew before each walk.
void Diagram::walkFrom(std::int16_t start, std::int16_t target) {
    walkDepth_ = 1;
    walkOwner_ = start;
    step(start).pathLength = walkChain(start, target);
}

// The step at head and the steps of its Path, from column on along the row.
void Diagram::placeRun(std::int16_t column, std::int16_t row, std::int16_t head) {
    MapStep& first = step(head);
    grid(column, row) = first;
    // Stops one short of pathLength: the head counts towards the length, and the last entry only
    // repeats the final step. With length 3, entries 1 and 2 are placed.
    for (std::int32_t k = 1; k <= first.pathLength - 1; ++k) grid(column + k, row) = step(pathEntry(first, k));
}

// Arranges the steps as a serial run up to the split, parallel branches below each other, and a
// serial run from the join on. Returns the number of grid columns, including one for the requester
// and one for the order box, and the number of rows. Steps 1, then 2 and 3 in parallel, then 4
// give 1 + 1 + 1 + 2 = 5 columns and 2 rows.
std::pair<std::int16_t, std::int16_t> Diagram::layOut() {
    // Without steps no branch raises the count, yet the requester and order boxes still need one
    // row.
    std::int16_t rows = stepCount_ == 0 ? 1 : 0;
    std::int16_t serialBefore = 0, serialAfter = 0, longestBranch = 0;
    if (stepCount_ > 0) {
        // Both extremes start from a real step; a zero start date would win every comparison for
        // the minimum.
        minBeginDate_ = step(1).approveBeginDate;
        maxEndDate_ = step(1).approveEndDate;
    }
    for (std::int16_t i = 1; i <= stepCount_; ++i) {
        const MapStep& s = step(i);
        if (s.prevSeqNum == 0) firstStep_ = i;
        if (s.nextSeqNum == kSplit) splitStep_ = i, hasSplit_ = true;
        if (s.prevSeqNum == kSplit) joinStep_ = i, hasJoin_ = true;
        if (s.approveBeginDate.value < minBeginDate_.value) minBeginDate_ = s.approveBeginDate;
        if (s.approveEndDate.value > maxEndDate_.value) maxEndDate_ = s.approveEndDate;
    }
    if (hasSplit_) {
        walkFrom(firstStep_, kSplit);
        serialBefore = step(firstStep_).pathLength;
    }
    if (hasJoin_) {
        walkFrom(joinStep_, 0);
        serialAfter = step(joinStep_).pathLength;
    }
    // Branch heads: without a split every step with PrevSeqNum 0 is one.
    struct Branch {
        std::int16_t parent;
        std::int16_t lowestChild;
    };
    std::vector<Branch> branches;
    for (std::int16_t i = 1; i <= stepCount_; ++i) {
        // Serves both shapes of flow. After a split, the heads name the split step as predecessor;
        // without one, splitStep_ is 0 and matches the steps that have no predecessor. In the same
        // way joinStep_ is 0 without a join, so the walk runs to the end of the chain.
        if (step(i).prevSeqNum != splitStep_) continue;
        ++rows;
        walkFrom(i, joinStep_);
        MapStep& head = step(i);
        longestBranch = std::max(longestBranch, head.pathLength);
        // The sort key is the smallest number among the steps after the head; the head counts only
        // when it stands alone. A branch 2, 6, 4 gets key 4 and therefore comes below a
        // single-step branch 3.
        std::int16_t lowest = i;
        if (head.pathLength > 1) {
            lowest = pathEntry(head, 1);
            for (std::int32_t k = 2; k <= head.pathLength - 1; ++k) lowest = std::min(lowest, pathEntry(head, k));
        }
        branches.push_back({i, lowest});
    }
    if (hasSplit_) placeRun(2, 1, firstStep_);
    // The join starts behind the longest branch so that no branch can run into it. With one step
    // before the split and a longest branch of 2, it goes to column 5, while the branches occupy
    // columns 3 and 4.
    if (hasJoin_) placeRun(static_cast<std::int16_t>(longestBranch + serialBefore + 2), 1, joinStep_);
    // Stable, so branches with equal keys keep the order of their heads' numbers.
    std::stable_sort(branches.begin(), branches.end(),
                     [](const Branch& a, const Branch& b) { return a.lowestChild < b.lowestChild; });
    std::int16_t row = 1;
    // The first branch goes into row 1, the row of the serial runs, so that the main line of the
    // map continues straight through it.
    for (const Branch& b : branches) placeRun(static_cast<std::int16_t>(serialBefore + 2), row++, b.parent);
    return {static_cast<std::int16_t>(serialBefore + serialAfter + longestBranch + 2), rows};
}

void Diagram::readHeader(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    auto requisition = create<IRequisition>("KxReq03.Requisition");
    if (!requisition->GetHeader(session, reqId, false)) utility::raiseFailureOf(*requisition);
    const auto header = requisition->Header();
    grid(0, 0).reqSubmitterName = vb::CStr(header->Property("RequisitionerName"));
    headerStatusId_ = static_cast<std::int16_t>(vb::CLng(header->Property("ReqStatusID")));
    headerSubmitDate_ = vb::CDate(header->Property("SubmitDate"));
}

std::string Diagram::shownDate(const std::shared_ptr<IKxSession>& session, Date value) {
    if (!formatter_) formatter_ = queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"));
    const Date local = formatter_->ConvertTimeZone(kZoneCode, value, session->UserTimeZoneID());
    return formatter_->FormatDate(session->LocaleID(), kDateFormat, Date{std::trunc(local.value)});
}

// Fills the matrix in layers, where a later put replaces what an earlier one left: blanks, then
// lines between split and join, then the step boxes, then the junctions. Grid slot (j, r) becomes
// cell (2j-1, 2r-1), with its connector one cell to the right. Changing the order of the layers
// would let lines cover boxes.
bool Diagram::BuildHTML(std::int16_t columns, std::int16_t rows, const std::shared_ptr<IKxSession>& session) {
    return run<Outcome::Untouched>("BuildHTML", [&] {
        auto utils = create<IUtils>("KxUtility03.Utils");
        // Taken once, so that every pending step counts its elapsed days up to the same moment.
        const Date now = utils->UniversalTime(session);
        if (!utils->Success()) utility::raiseFailureOf(*utils);
        const std::int32_t xMax = 2 * columns - 1;
        const std::int32_t yMax = 2 * rows - 1;
        // Checked in the wide type, before the sizes are narrowed and before any cell is written.
        if (xMax > kMaxCell || yMax > kMaxCell) raiseVbError(vbErrSubscriptOutOfRange);
        htmlXMax_ = static_cast<std::int16_t>(xMax);
        htmlYMax_ = static_cast<std::int16_t>(yMax);
        const MapStep& header = grid(0, 0);
        const auto put = [&](std::int32_t x, std::int32_t y, std::int16_t kind, const MapStep& record) {
            cell(x, y).html = BuildHTMLTableDetail(kind, record, session);
        };
        const auto append = [&](std::int32_t x, std::int32_t y, std::int16_t kind) {
            cell(x, y).html += BuildHTMLTableDetail(kind, header, session);
        };
        for (std::int32_t y = 1; y <= yMax; ++y)
            for (std::int32_t x = 1; x <= xMax; ++x) put(x, y, 5, header);
        put(1, 1, 3, header);
        put(2, 1, 8, header);
        // The cells of the two vertical bars. By default they sit right after the requester's box
        // and right before the order box, which suits a flow without split or join.
        std::int32_t left = 2, right = xMax - 1;
        for (std::int32_t r = 1; r <= rows; ++r)
            for (std::int32_t j = 2; j <= columns; ++j) {
                const MapStep& s = grid(j, r);
                if (s.seqNum <= 0) continue;
                // The bar stands in the connector after the split step, or before the join step.
                // With the split in grid column 2 and the join in column 4, the boxes are cells 3
                // and 7 and the bars 4 and 6.
                if (hasSplit_ && s.seqNum == splitStep_) left = 2 * j;
                if (hasJoin_ && s.seqNum == joinStep_) right = 2 * j - 2;
            }
        for (std::int32_t y = 1; y <= yMax; y += 2) {
            const bool outer = y == 1 || y == yMax;
            // Draws a line over every position from split to join, including those of boxes. Steps
            // overwrite their own positions next, so a branch shorter than the longest one keeps a
            // line that reaches the join.
            for (std::int32_t x = left; x < right; x += 2) {
                put(x + 1, y, outer ? 10 : 11, header);
                put(x + 2, y, outer ? 8 : 9, header);
            }
        }
        for (std::int32_t r = 1; r <= rows; ++r)
            for (std::int32_t j = 2; j <= columns; ++j) {
                const MapStep& s = grid(j, r);
                if (s.seqNum <= 0) continue;
                // The first and last map rows take two table rows each, and their cells span both.
                // This lets a vertical bar start or end at half height, level with the horizontal
                // lines.
                const bool outer = r == 1 || r == rows;
                put(2 * j - 1, 2 * r - 1, outer ? 1 : 2, s);
                put(2 * j, 2 * r - 1, outer ? 8 : 9, header);
            }
        put(xMax, 1, 4, header);
        // Junctions are needed only with parallel rows. Each junction fragment in a map row emits
        // three table cells, for the left arm, the bar and the right arm; a new kind has to do the
        // same, or the columns of its row shift against the others.
        if (rows > 1) {
            put(left, 1, 6, header);
            put(right, 1, 6, header);
            // Appended rather than put, because this fragment is an extra table row that must
            // follow the order box: the lower half of the first map row, with one bar segment for
            // each junction.
            append(xMax, 1, 7);
            for (std::int32_t y = 2; y <= yMax; ++y) {
                if (y % 2 == 0) {
                    put(left, y, 12, header);
                    put(right, y, 12, header);
                } else if (y == yMax) {
                    put(left, y, 17, header);
                    put(right, y, 14, header);
                    append(xMax, yMax, 15);
                } else {
                    put(left, y, 13, header);
                    put(right, y, 16, header);
                }
            }
        }
        // Runs after all puts, since a put would discard the row tags.
        for (std::int32_t y = 1; y <= yMax; ++y) {
            cell(1, y).html = "<tr>" + cell(1, y).html;
            cell(xMax, y).html += "</tr>";
        }
        cell(xMax, yMax).html += "</table>";
        // Comes last so that the script and the opening table tag precede the row tag already
        // placed in front of this cell.
        cell(1, 1).html = detailScript(session, now) +
                          " <table border='0' cellpadding='0' cellspacing='0' width='30'>" + cell(1, 1).html;
        return true;
    });
}

// The text a click on a box puts into the comment field, one entry per step.
std::string Diagram::detailScript(const std::shared_ptr<IKxSession>& session, Date now) {
    std::string script = "<SCRIPT language='Javascript'> var comment = new Array; comment[0]=\"" +
                         html::scriptString(label(session, 12124, "Click a box on the workflow map to view details")) +
                         "\";";
    for (std::int16_t i = 1; i <= std::min<std::int16_t>(stepCount_, kMaxStep); ++i) {
        const MapStep& s = step(i);
        std::string entry;
        if (!s.comments.empty()) entry += s.comments + "\n";
        entry += label(session, 12109, "Approver") + ":  " + s.approverName + "\n";
        entry += "E-mail:  " + s.approverEmail + "\n";
        entry += label(session, 12118, "Organization") + ":  " + s.approverBorgName + "\n";
        // Suspended and waiting steps get no received date.
        if (s.approvalStatusId != Suspended && s.approvalStatusId != Waiting)
            entry += label(session, 12110, "Received") + ":  " + shownDate(session, s.approveBeginDate) + "\n";
        if (s.approvalStatusId == Suspended || s.approvalStatusId == Rejected || s.approvalStatusId == Approved)
            entry += s.approvalStatusCode +
                     (ended(s.approveEndDate) ? ":  " + shownDate(session, s.approveEndDate) : std::string()) + "\n";
        else if (s.approvalStatusId == Pending)
            entry +=
                label(session, 12111, "Days Elapsed") + ":  " + number(daysBetween(s.approveBeginDate, now)) + "\n";
        // The entry is plain text with real line breaks up to here. It is converted for the script
        // once, as a whole; converting its parts earlier would do so twice.
        script += " comment[" + number(s.seqNum) + "]=\"" + html::scriptString(entry) + " \";";
    }
    return script +
           " function SendComment(index) {parent.frames['topframe'].document.forms['frmMainform'].comment.value "
           "= comment[index];} </script>";
}

// Turns a kind number into its fragment: 1 to 4 and 18 are boxes, 5 is a blank, the others are
// lines and junctions. An exception yields an empty string, so one box that cannot be drawn, for
// instance a step whose status lies outside 0 to 10, does not stop the rest of the map.
std::string Diagram::BuildHTMLTableDetail(std::int16_t kind, const MapStep& record,
                                          const std::shared_ptr<IKxSession>& session) {
    try {
        switch (kind) {
            case 1:
            case 2: return stepBox(kind, record, session);
            case 3: return requesterBox(record, session);
            case 4: return orderBox(record, session);
            case 5: return "<td></td>";
            case 6:
                return "<!-- Start: Top part of T --><td width='20' rowspan='2'><hr size='2' width='20' noshade></td>"
                       "<td width='3'><img src='images/spacer.gif' width='1' height='1'></td>"
                       "<td width='20' rowspan='2'><hr size='2' width='20' noshade></td><!-- End: Top part of T -->";
            case 7:
                return std::string(
                           "<!-- Begin: The bottom half of virtual first row --><tr><!-- First point down for left "
                           "T -->") +
                       kGreyBar + "<!-- First point down for right T -->" + kGreyBar +
                       "</tr><!-- End: The bottom half of virtual first row -->";
            case 8: return "<td width='20' rowspan='2'><hr size='2' width='20' noshade></td>";
            case 9: return "<td width='20'><hr size='2' width='20' noshade></td>";
            case 10: return "<td rowspan='2'><hr size='2' noshade></td>";
            case 11: return "<td><hr size='2' noshade></td>";
            case 12:
                return "<td></td><td width='3' bgcolor='#808080'><img src='images/spacer.gif' width='1' "
                       "height='10'></td>"
                       "<td></td>";
            case 13:
                return std::string("<!-- Start: line_tbr --><td></td>") + kGreyBar +
                       "<td><hr size='2' noshade></td><!-- End: line_tbr -->";
            case 14:
                return std::string("<td rowspan='2'><hr size='2' noshade></td>") + kGreyBar + "<td rowspan='2'></td>";
            case 15:
                return "<tr><td width='3'><img src='images/spacer.gif' width='1' height='1'></td><td width='3'><img "
                       "src='images/spacer.gif' width='1' height='1'></td></tr>";
            case 16:
                return std::string("<!-- Start: line_tlb --><td><hr size='2' noshade></td>") + kGreyBar +
                       "<td></td><!-- End: line_tlb -->";
            case 17:
                return std::string("<td rowspan='2'></td>") + kGreyBar + "<td rowspan='2'><hr size='2' noshade></td>";
            case 18: return reviewerBox(record, session);
            default: return "error";
        }
    } catch (...) {
        return "";
    }
}

// Kind 1 is for the first and last map rows and spans two table rows; kind 2 is for the rows
// between.
std::string Diagram::stepBox(std::int16_t kind, const MapStep& s, const std::shared_ptr<IKxSession>& session) {
    const std::int16_t status = s.approvalStatusId;
    if (status < 0 || status > 10) raiseVbError(vbErrSubscriptOutOfRange);
    const std::string link = "<a class='workflow' href='javascript:SendComment(" + number(s.seqNum) + ");'>";
    std::string out = "<!-- Start: SeqNum=" + number(s.seqNum) + " -->" + (kind == 1 ? "<td rowspan='2'>" : "<td>") +
                      kBlackTable + "<tr><td>" + colouredTable(statusColor_[status]) + "<tr><td nowrap valign='top'>";
    // Without comments, two 10-pixel spacers take the place of the 15-pixel icon and its 4-pixel
    // gap, so the status icon below stays at nearly the same height in all boxes.
    if (!s.comments.empty())
        out += "<a class='workflow' href='javascript:SendComment(" + number(s.seqNum) +
               ");'><IMG border=0 height = 15 width = 15 src='images/icon_workflow_comments.gif' alt='" +
               html::escape(kind == 1 ? label(session, 12117, "Comments exist")
                                      : label(session, 12119, "Comments exist")) +
               "'></a><br><IMG height=4 src='images/spacer.gif' width=15><br>";
    else out += std::string(kSpacer10) + kSpacer10;
    // The step in focus gets its own marker only while it is still open; once decided, it shows
    // its status icon like the others. The marker carries no link, but the approver's name does.
    if ((status == Pending || status == Waiting) && s.seqNum == focusSeqNum_)
        out += "<img src='images/icon_workflow_approverfocus.gif'  width='15' height='15' border=0 alt='" +
               html::escape(kind == 1 ? label(session, 12130, "Current") : label(session, 12131, "Current")) + "'>";
    else
        out += link + "<IMG src='images/" + statusImage_[status] + ".gif'  width='15' height='15' border=0 alt='" +
               html::escape(statusLabel_[status]) + "'></a>";
    out += "</td><td nowrap align='center' valign='center' width='100%'><font face='" + html::escape(fontFace_) +
           "' size='-2'>" + link + html::escape(s.approverName) + "<br>" + html::escape(s.approvalTypeCode) + "<br>" +
           html::escape(s.approvalStatusCode);
    const bool decided = kind == 1 ? (status == Approved || status == Rejected)
                                   : (status == Suspended || status == Rejected || status == Approved);
    // ended() keeps the placeholder date of a step that has not finished out of the box.
    if (decided && ended(s.approveEndDate)) out += ": " + html::escape(shownDate(session, s.approveEndDate));
    if (status == Pending) out += ": " + html::escape(shownDate(session, s.approveBeginDate));
    return out + kBoxClosing + "<!-- End: SeqNum=" + number(s.seqNum) + " -->";
}

// Opens a box for the requester or the order and stops after the icon cell. The caller has to add
// the text cell, ending inside a link, and kBoxClosing.
std::string Diagram::headerBoxOpening(std::int16_t status) {
    return std::string("<td rowspan='2'>") + kBlackTable + "<tr><td>" + colouredTable(statusColor_[status]) +
           "<tr><td nowrap valign='top'>" + kSpacer10 + kSpacer10 +
           "<a class='workflow' href='javascript:SendComment(0);'><img src='images/" + statusImage_[status] +
           ".gif'  width='15' height='15' border=0 alt='" + html::escape(statusLabel_[status]) + "'></a></td>";
}

std::string Diagram::requesterBox(const MapStep& header, const std::shared_ptr<IKxSession>& session) {
    // A requisition not yet submitted has no submission to show, and a preview is drawn the same
    // way: pending colours and a blank third line instead of the date, which keeps the box at
    // three lines.
    const bool previewLike = headerStatusId_ == db::kReqNotSubmitted || vb::LCase(mode_) == "preview";
    std::string out = "<!-- Start: Requestor -->" + headerBoxOpening(previewLike ? Pending : Approved) +
                      "<td nowrap align='center' valign='center' width='100%'><font face='" + html::escape(fontFace_) +
                      "' size='-2'><a class='workflow' href='javascript:SendComment(0);' id='cellanchor'>" +
                      html::escape(header.reqSubmitterName) + "<br>" +
                      html::escape(label(session, 12112, "Requisitioner"));
    out += previewLike ? "<br>&nbsp;"
                       : "<br>" + html::escape(label(session, 12113, "Submitted")) + ": " +
                             html::escape(shownDate(session, headerSubmitDate_));
    return out + kBoxClosing + "<!-- End: Requestor -->";
}

std::string Diagram::orderBox(const MapStep&, const std::shared_ptr<IKxSession>& session) {
    // The requisition's orders exist once it is ordered (after the approval's submission) or submitted.
    const bool ordered = headerStatusId_ == db::kReqOrdered || headerStatusId_ == db::kReqSubmitted;
    // Borrows the step statuses for colour and icon: approved once orders exist, suspended after a
    // rejection, waiting otherwise. A preview of a rejected requisition shows waiting, as if the
    // flow were still ahead.
    const std::int16_t status =
        ordered ? Approved
                : (headerStatusId_ == db::kReqRejected && vb::LCase(mode_) != "preview" ? Suspended : Waiting);
    std::string out = "<!-- Start: Create PO -->" + headerBoxOpening(status) +
                      "<td nowrap align='center' valign='center' width='100%'><font face='" + html::escape(fontFace_) +
                      "' size='-2'><a class='workflow' href='javascript:SendComment(0);' id='cellanchor'>&nbsp;<br>" +
                      html::escape(label(session, 12114, "Purchase Order")) + "<br>";
    // The days run from the earliest begin date to the latest end date over all steps, as
    // collected in layOut.
    out += ordered ? html::escape(label(session, 12115, "Days to Process")) + ": " +
                         number(daysBetween(minBeginDate_, maxEndDate_))
                   : "&nbsp;";
    return out + kBoxClosing + "<!-- End:  -->";
}

std::string Diagram::reviewerBox(const MapStep& r, const std::shared_ptr<IKxSession>& session) {
    const std::string i = number(r.reviewerIndex);
    const std::string link = "<a class='workflow' href='javascript:SendReviewerComment(" + i + ");'>";
    std::string out = "<!-- Start: Reviewer Cell " + i + "  --><td>" + kBlackTable + "<tr><td>" +
                      colouredTable(statusColor_[Reviewer]) + "<tr>";
    if (!vb::Trim(r.comments).empty())
        out += "<td nowrap valign='top'><a class='workflow' href='javascript:SendReviewerComment(" + i +
               ");'><IMG border = 0 height = 15 width = 15 src='images/icon_workflow_comments.gif' alt='" +
               html::escape(label(session, 12120, "Comments exist")) + "'></a><br></td>";
    out += "<td nowrap align='center' valign='center' width='100%' height = '22'><font face='" +
           html::escape(fontFace_) + "' size='-2'>" + link + html::escape(r.reviewerName) +
           "</a></font></td></tr></table></td></tr></table></td>";
    return out + "<!-- End: Reviewer Cell " + i + " --><td>&nbsp;&nbsp;</td>";
}

// The reviewers' boxes and their details script; empty when the reviewer list cannot be read.
std::string Diagram::reviewerStrip(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    auto reviews = create<IApprovalReview>("KxWF03.ApprovalReview");
    const auto rows = readReviewers(*reviews, session, reqId);
    if (!reviews->Success() || !rows) return "";
    std::string boxes, details;
    // Counts from 0 and serves both as index into commentReviewer and as argument of the box's
    // link, so the two must advance together.
    std::int16_t i = 0;
    for (; !rows->Eof(); rows->MoveNext(), ++i) {
        MapStep reviewer;
        const std::string comments = vb::NullToString(rows->Collect(Variant("comments")));
        reviewer.comments = vb::Trim(comments);
        reviewer.reviewerName = vb::CStr(rows->Collect(Variant("name")));
        reviewer.reviewerIndex = i;
        boxes += BuildHTMLTableDetail(18, reviewer, session);
        // Trimming only decides whether there is a comment; the text shown keeps its original
        // spacing.
        std::string entry = reviewer.comments.empty() ? "" : comments;
        entry += label(session, 12107, "Reviewer") + ":  " + reviewer.reviewerName + "\n";
        entry += "E-mail:  " + vb::NullToString(rows->Collect(Variant("email"))) + "\n";
        entry += label(session, 12108, "Organization") + ":  " + vb::CStr(rows->Collect(Variant("borgname"))) + "\n";
        details += "commentReviewer[" + number(i) + "]=\"" + html::scriptString(entry) + "\";";
    }
    return "<table width ='100%'><tr><td width='1%'><font face='" + html::escape(fontFace_) +
           "' size='-2'>Reviewers&nbsp;&nbsp;</td><td><hr></td></tr></table><table border='0' cellpadding='0' "
           "cellspacing='0' width='30'> <tr>" +
           boxes + "</table><br> <SCRIPT language='Javascript'> var commentReviewer = new Array;" + details +
           " function SendReviewerComment(index) "
           "{parent.frames['topframe'].document.forms['frmMainform'].comment.value = commentReviewer[index];} "
           "</script>";
}

// Coordinates count from 1 up to HTMLxMax and HTMLyMax. Values within the storage but beyond the
// map give an empty string, values outside the storage raise the subscript error.
std::string Diagram::GetHTML(std::int16_t x, std::int16_t y, const Variant&) { return cell(x, y).html; }

std::int16_t Diagram::GetUIType(std::int16_t x, std::int16_t y, const Variant&) { return cell(x, y).uiType; }

// The value is kept per cell and does not influence the HTML built here. The next build resets it,
// so it has to be set after BuildDataStructure.
bool Diagram::SetUIType(std::int16_t x, std::int16_t y, const Variant& value, const Variant&) {
    cell(x, y).uiType = vb::CInt(value);
    return true;
}

const DispatchTable& Diagram::dispatchTable() const {
    // Built on the first call and shared by all instances. The strings are the names by which
    // late-bound callers find the members, so renaming one breaks those callers even though this
    // code still compiles.
    static const DispatchTable table = Dispatch<Diagram>()
                                           .extends(frameMembersWithoutSuccess())
                                           .get("HTMLxMax", &Diagram::HTMLxMax)
                                           .get("HTMLyMax", &Diagram::HTMLyMax)
                                           .method("BuildDataStructure", &Diagram::BuildDataStructure)
                                           .method("GetHTML", &Diagram::GetHTML)
                                           .method("GetUIType", &Diagram::GetUIType)
                                           .method("SetUIType", &Diagram::SetUIType)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.Diagram", Diagram);

}  // namespace kx::wf
