// The requisition up to its orders: the catalogue by commodity, the favourites, a cost split, a line's
// attachment and smart-form values, an ad hoc approver and a reviewer in the chain, the workflow mails
// and the approval map, each through the facade member the page calls.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Platform/win/InstallRoot.h"
#include "Server/KxUI/UIAttach.h"
#include "Server/KxUI/UICat.h"
#include "Server/KxUI/UIPO.h"
#include "Server/KxUI/UIReq.h"
#include "Server/KxUI/UISF.h"
#include "Server/KxUI/UIWF.h"
#include "Testing/FacadeTesting.h"
#include "Testing/Privileges.h"
#include "Testing/ReportReferences.h"
#include "Testing/Road/Road.h"
#include "Testing/SmtpTestServer.h"

namespace kx::road {

namespace fs = std::filesystem;
using test::recorded;

namespace {

// The attachment page's kinds: a requisition line, an order line.
constexpr std::int32_t kLineAttachments = 2, kOrderLineAttachments = 4;
// The demonstration catalogue names no smart form for its parts: the line detail page keeps the values
// under the form it offers for such lines.
constexpr std::int32_t kRoadForm = 1;

// searchCommodity and splitCost compare this result with ==, so blanks padding a column are
// trimmed here or the match would fail.
std::string text(ado::Recordset& rows, const char* field) { return vb::Trim(vb::CStr(rows.Collect(Variant(field)))); }

// Keeps the order of the items, which saveFormValues needs: its names and values pair up by
// position across two such arrays.
Variant array(const Texts& items) {
    VariantList values;
    for (const auto& item : items) values.emplace_back(item);
    return Variant(SafeArray::ofVariants(values));
}

// The separator goes in only once something has been written, so {"7", "9"} with ";" gives "7;9",
// while an empty first item leaves no separator behind it.
std::string joined(const Texts& items, const char* separator) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

// The readers' texts, the same for a requisition line and the order line made from it.
Texts splitTexts(const std::shared_ptr<ado::Recordset>& rows) {
    // A null recordset gives an empty list, as in the other readers here. The percentage passes
    // through a double, so a share held as 60.00 reads "60" whatever scale the column has.
    Texts found;
    for (; rows && !rows->Eof(); rows->MoveNext())
        found.push_back(text(*rows, "CostCenterID") + ": " + vb::CStr(vb::CDbl(rows->Collect(Variant("DistribPct")))));
    return found;
}

// "name (purpose) to supplier: the stored file's text".
Texts attachmentTexts(const std::shared_ptr<ado::Recordset>& rows) {
    Texts found;
    for (; rows && !rows->Eof(); rows->MoveNext()) {
        // Reads the file by its unique name, the one attach() stored it under, so the text shows
        // that the record still leads to the content and not just that a row exists.
        const std::string file =
            test::readFile(win::InstallRoot::path() / "attachments" / text(*rows, "AttachmentNameUnique"));
        found.push_back(text(*rows, "AttachmentName") + " (" + text(*rows, "Purpose") + ")" +
                        (vb::CBool(rows->Collect(Variant("SendtoSupplier"))) ? " to supplier" : "") + ": " + file);
    }
    return found;
}

Texts formTexts(const std::shared_ptr<ado::Recordset>& rows) {
    Texts found;
    for (; rows && !rows->Eof(); rows->MoveNext()) found.push_back(text(*rows, "Name") + "=" + text(*rows, "Value"));
    return found;
}

// Gives the text between the first open at or after from and the next close, or "" when either is
// absent. In "a<b>c</b>" with "<b>" and "</b>", start is 1 and end is 5, so one character is taken
// at 4: "c". A from of npos finds nothing and also gives "", which map() relies on when a box has
// no font tag.
std::string between(const std::string& html, std::size_t from, const std::string& open, const std::string& close) {
    const auto start = html.find(open, from);
    if (start == std::string::npos) return "";
    const auto end = html.find(close, start + open.size());
    return end == std::string::npos ? "" : html.substr(start + open.size(), end - start - open.size());
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ApprovalState& s) {
    return out << "{" << s.req << ",\n mails [" << joined(s.mails, "; ") << "],\n map [" << joined(s.map, "; ")
               << "],\n reviewers [" << joined(s.reviewers, "; ") << "]}";
}

// Works on its own copy of users and returns it with controller and auditor filled in, so the
// caller must keep the result.
Users withColleagues(const std::string& connectionString, std::int32_t root, Users users) {
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(connectionString);
    auto& sql = connection->session();
    const test::Privileges privileges(connectionString);
    const auto enrol = [&](const std::string& login, const std::string& name) {
        sql.execute(
            "INSERT INTO SysUser (LoginID, Name, Email, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, CountryCode) "
            "VALUES (?, ?, ?, 1033, 0, ?, 'en', 'US')",
            {Variant(login), Variant(name), Variant(login + "@example.com"), Variant(root)});
        // The new key is read back by login, so each login enrolled must be unique in SysUser.
        const std::int32_t id =
            vb::CLng(sql.scalar("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)}));
        // The spending limit of 0 and the high approval limit set these two up to decide
        // requisitions, not to spend on their own account.
        sql.execute("INSERT INTO BorgUser (BorgID, SysUserID, SpendingLimit, ApprovalLimit) VALUES (?, ?, 0, 1000000)",
                    {Variant(root), Variant(id)});
        for (const char* code : {"req", "ree", "bac"}) privileges.grant(id, root, code, 2);
        return id;
    };
    users.controller = enrol("controller", "Demonstration Controller");
    users.auditor = enrol("auditor", "Demonstration Auditor");
    return users;
}

// Goes down the catalogue one level for each description, starting from commodity 0: for
// {"Furniture", "Desks"} the id found for "Furniture" becomes the parent in the second GetChild.
// An empty path lists the parts at 0.
Search Road::searchCommodity(const Texts& path) {
    const auto cat = demo_->Cat();
    std::int32_t commodity = 0;
    for (const auto& description : path) {
        const auto children = cat->GetChild(session(), commodity, 3);
        std::int32_t child = 0;
        Texts listed;
        // The scan ends at the first match, with child at 0 meaning not found yet. Without a match
        // it reaches the end, so listed then holds all the children for the failure text.
        for (; children && !children->Eof() && !child; children->MoveNext()) {
            listed.push_back(text(*children, "Description"));
            if (listed.back() == description) child = vb::CLng(children->Collect(Variant("CommodityID")));
        }
        if (!child) {
            lastFailure_ =
                "no commodity '" + description + "' among [" + joined(listed, ", ") + "] " + recorded(cat->Error());
            return {};
        }
        commodity = child;
    }
    return listParts("", commodity);
}

bool Road::addFavourite(std::int32_t partBase) {
    Variant custom = Variant::missing();
    return demo_->Req()->FavoriteAdd(session(), partBase, custom);
}

// Each entry pairs the part's id with its price as displayed, such as "12: 349.00", so a caller
// can look for the id it gave addFavourite.
Texts Road::favourites() {
    Variant custom = Variant::missing();
    const auto rows = demo_->Req()->GetFavoriteListPage(session(), 0, custom);
    Texts found;
    for (; rows && !rows->Eof(); rows->MoveNext())
        found.push_back(text(*rows, "PartBaseID") + ": " + text(*rows, "UIDisplay_UnitPrice"));
    return found;
}

// line and form go in empty and are dropped on return, so a caller that needs the new line's
// number has to find it another way.
bool Road::addFavouriteLine(std::int32_t partBase, const char* qty) {
    Variant line, form, custom = Variant::missing();
    return demo_->Req()->AddItemFavorite(session(), reqId_, partBase, qty, line, form, custom);
}

// Turns descriptions into ids and sends two parallel lists: {"Sales", "60"} and {"IT", "40"}, with
// ids 7 and 9, become "7;9" and "60;40". The order of shares ties each percentage to its centre.
bool Road::splitCost(std::int32_t line, const std::vector<std::pair<std::string, std::string>>& shares) {
    const auto req = demo_->Req();
    Variant custom = Variant::missing();
    const auto centres = req->GetListCostCenter(session(), reqId(), custom);
    Texts ids, percents;
    for (const auto& [description, percent] : shares) {
        // Every share rescans the list from its first row, because the pass before left the
        // recordset at its end.
        for (centres->MoveFirst(); !centres->Eof(); centres->MoveNext())
            if (text(*centres, "Description") == description) ids.push_back(text(*centres, "CostCenterID"));
        percents.push_back(percent);
    }
    // A description that isn't listed adds a percentage but no id. Saving such lists would shift
    // the later percentages onto the wrong centres, so the call stops first.
    if (ids.size() != shares.size()) {
        lastFailure_ = "the cost centres listed for the requisition lack one of the split";
        return false;
    }
    return req->SaveCostDistribs(session(), reqId(), line, Variant(joined(ids, ";")), Variant(joined(percents, ";")),
                                 ";", custom);
}

Texts Road::costSplit(std::int32_t line) {
    Variant custom = Variant::missing();
    return splitTexts(demo_->Req()->GetListCostDistribs(session(), reqId(), line, custom));
}

// The upload page stores the file under a name of its own in the attachment folder (where the mail may
// take it from), then records it on the line.
bool Road::attach(std::int32_t line, const std::string& name, const std::string& content, const std::string& purpose) {
    const std::string stored = std::to_string(reqId()) + "-" + std::to_string(line) + "-" + name;
    const fs::path folder = win::InstallRoot::privateFolder(win::InstallRoot::path() / "attachments");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // AddNew records it. Binary mode keeps line endings as given, for an exact comparison in
    // attachments().
    std::ofstream(folder / stored, std::ios::binary) << content;
    Variant custom = Variant::missing();
    return demo_->Attach()->AddNew(session(), reqId(), line, name, stored, purpose, true, kLineAttachments, custom);
}

Texts Road::attachments(std::int32_t line) {
    Variant custom = Variant::missing();
    return attachmentTexts(demo_->Attach()->GetAllAttachments(session(), reqId(), line, kLineAttachments, custom));
}

// names[i] belongs to values[i]. The readers must ask for the same form number, or they would look
// under a different form.
bool Road::saveFormValues(std::int32_t line, const Texts& names, const Texts& values) {
    Variant custom = Variant::missing();
    return demo_->SF()->Save(session(), reqId(), line, kRoadForm, array(names), array(values), custom);
}

Texts Road::formValues(std::int32_t line) {
    Variant custom = Variant::missing();
    return formTexts(demo_->SF()->GetValues(session(), reqId(), line, kRoadForm, custom));
}

// Takes the order's own id and line number, not the requisition's. The text has the form of
// costSplit(), so the two lists can be compared directly.
Texts Road::orderCostSplit(std::int32_t poId, std::int32_t line) {
    Variant custom = Variant::missing();
    return splitTexts(demo_->PO()->GetListCostDistribs(session(), poId, line, custom));
}

Texts Road::orderAttachments(std::int32_t poId, std::int32_t line) {
    Variant custom = Variant::missing();
    return attachmentTexts(demo_->Attach()->GetAllAttachments(session(), poId, line, kOrderLineAttachments, custom));
}

Texts Road::orderFormValues(std::int32_t poId, std::int32_t line) {
    Variant custom = Variant::missing();
    return formTexts(demo_->SF()->GetValuesFromPO(session(), poId, line, kRoadForm, custom));
}

// Returns 0 when the search finds nobody. Only the first row is used, so the login should single
// out one user.
std::int32_t Road::findApprover(const char* login) {
    Variant custom = Variant::missing();
    const auto rows = demo_->WF()->GetApproverSearchResultsRs(session(), reqId(), "", login, custom);
    if (!rows || rows->Eof()) return 0;
    return vb::CLng(rows->Collect(Variant("SysUserID")));
}

bool Road::addApproverAfter(std::int32_t step, std::int32_t approver) {
    Variant custom = Variant::missing();
    return demo_->WF()->AddAfter(session(), reqId(), step, approver, root_, custom);
}

bool Road::addReviewer(std::int32_t reviewer) {
    Variant custom = Variant::missing();
    return demo_->WF()->AddReviewer(session(), reqId(), reviewer, root_, custom);
}

// Uses the facade and session of who, not of demo_, so the comment is made as that user.
bool Road::comment(const std::shared_ptr<ui::UISession>& who, const char* text) {
    Variant custom = Variant::missing();
    return who->WF()->AddComments(who->Session(), reqId(), text, custom);
}

// Errors are numbered as vbObjectError plus a code, so an error of vbObjectError + 12173 comes
// back as 12173. It reads the error left on that user's workflow facade, so call it right after
// the refused call. With no error set the result is not 0 but -vbObjectError.
std::int32_t Road::refusal(const std::shared_ptr<ui::UISession>& who) {
    return who->WF()->Error()->Number() - vbObjectError;
}

Texts Road::reviewers() {
    Variant custom = Variant::missing();
    const auto rows = demo_->WF()->GetReviewListRs(session(), reqId(), 0, custom);
    Texts found;
    for (; rows && !rows->Eof(); rows->MoveNext())
        found.push_back(text(*rows, "Name") + ": " + text(*rows, "Comments"));
    return found;
}

// Each mail of the out-box: its addressee, subject, and the first sentence after the greeting, which
// tells the workflow mails apart (their subjects are one text).
Texts Road::mails() {
    Texts found;
    std::error_code ec;
    // With the error code passed in, a pickup folder that doesn't exist gives an empty list
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(win::InstallRoot::mailDirectory() / "pickup", ec)) {
        const std::string message = test::readFile(entry.path());
        const auto parts = test::mimeParts(message);
        const std::string body = parts.empty() ? "" : parts[0].content;
        std::istringstream lines(body);
        std::string line, sentence;
        // For "Dear Ann," then a blank line, then "A requisition waits. Open it." the result is "A
        // requisition waits."
        for (bool greeted = false; sentence.empty() && std::getline(lines, line);) {
            line = vb::Trim(line.substr(0, line.find('\r')));
            // This test comes before greeted is updated, so the greeting itself is never taken. In
            // a line without a full stop, npos + 1 wraps to 0 and the sentence stays empty, so the
            // search goes on to the next line.
            if (greeted && !line.empty()) sentence = line.substr(0, line.find('.') + 1);
            greeted = greeted || !line.empty();
        }
        found.push_back(test::mimeHeader(message, "To") + ": " + test::mimeHeader(message, "Subject") + ": " +
                        sentence);
        // Reading empties the out-box: the next call returns only mails sent since this one.
        fs::remove(entry.path());
    }
    // Directory order is unspecified, so sorting is what makes the list comparable.
    std::sort(found.begin(), found.end());
    return found;
}

// Each box of the map in page order: the step's number and approver and the state its picture is
// labelled with, or a reviewer's name; "(comments)" where the box shows that comments exist.
Texts Road::map() {
    Variant html, custom = Variant::missing();
    // A failed build returns one entry holding the error, so it can't be mistaken for a map
    // without boxes.
    if (!demo_->WF()->BuildDataStructure(session(), reqId(), "", 0, html, "Arial", custom))
        return {"no map: " + recorded(demo_->WF()->Error())};
    const std::string page = vb::CStr(html);
    const std::string step = "<!-- Start: SeqNum=", reviewer = "<!-- Start: Reviewer Cell";
    Texts boxes;
    for (std::size_t at = 0;; ++at) {
        // npos is the largest value, so min picks whichever marker comes first and gives npos only
        // when neither is left. The loop's ++at then steps past the marker just handled.
        at = std::min(page.find(step, at), page.find(reviewer, at));
        if (at == std::string::npos) return boxes;
        const std::string box = page.substr(at, page.find("<!-- End:", at) - at);
        const auto font = box.find("<font face=");
        // A step box numbered 1, showing "Manager" with the picture label "Pending", becomes "1
        // Manager: Pending".
        const std::string shown = box.starts_with(step)
                                      ? between(box, 0, step, " -->") + " " + between(box, font, ");'>", "<br>") +
                                            ": " + between(box, 0, "border=0 alt='", "'")
                                      : between(box, font, ");'>", "</a>") + ": Reviewer";
        boxes.push_back(shown + (box.find("icon_workflow_comments.gif") != std::string::npos ? " (comments)" : ""));
    }
}

// Braces evaluate left to right, and mails() consumes the out-box, so each state holds only the
// mails since the previous reading.
ApprovalState Road::approvalState() { return {reqState(), mails(), map(), reviewers()}; }

}  // namespace kx::road
