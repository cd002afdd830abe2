// The frame of the library's collections (ApprovalItems, Approvals, BorgApprovalTemplates): members in
// the order they were added, optionally under a text key unique in the collection (compared without
// regard to case), reached by position from 1 or by key; Item, Remove, Count and NewEnum raise the
// collection's own errors to the caller and record nothing.
#pragma once
#include <memory>
#include <string>

#include "Platform/com/Collection.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

// The title every class of the library returns from DLLName.
inline constexpr std::string_view kWorkflowTitle = "Velmora Workflow 03";

class WorkflowCollection : public utility::ClassFrame, public virtual IWorkflowCollection {
public:
    std::int32_t Count() const override { return members_->Count(); }
    Variant NewEnum() const override;
    bool NoRows() const override { return noRows_; }
    std::int32_t ReturnCode() const override { return returnCode_; }
    void Remove(const Variant& vntIndexKey) override { members_->Remove(vntIndexKey); }
    VariantList enumerate() override { return members_->enumerate(); }

protected:
    explicit WorkflowCollection(std::string name);

    // Appends the member (under the key when it is not empty); a key in use fails, recorded at "Add".
    // Success reports the outcome.
    Variant addMember(const Variant& member, const std::string& key);
    Variant member(const Variant& index) const { return members_->Item(index); }

    // Runs `insert` with an executor in a transaction of its own on the session's database: committed
    // when it completes, rolled back when anything fails, a refused commit included (recorded at "Insert").
    template <Outcome outcome, class Insert>
    bool insertInOwnTransaction(const std::shared_ptr<IKxSession>& session, Insert&& insert) {
        return run<outcome>("Insert", [&] {
            const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
            utility::openConnection(*data, utility::required(session).ConnectionString());
            utility::inTransaction(*data, [&] { insert(data); });
            return true;
        });
    }

    void setNoRows(bool value) { noRows_ = value; }
    void setReturnCode(std::int32_t value) { returnCode_ = value; }

    // The collection's members and its Count, NewEnum, NoRows, ReturnCode, Remove and frame members.
    static DispatchTable collectionMembers();

private:
    std::shared_ptr<Collection> members_ = std::make_shared<Collection>();
    bool noRows_ = false;
    std::int32_t returnCode_ = 0;
};

}  // namespace kx::wf
