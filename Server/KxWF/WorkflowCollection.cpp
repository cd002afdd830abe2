/*
 * Wraps a shared member list as a scriptable collection: adding goes through the frame's error
 * recording, while enumeration reads the list directly.
 */
#include "Server/KxWF/WorkflowCollection.h"

#include "Platform/com/SafeArray.h"

namespace kx::wf {

WorkflowCollection::WorkflowCollection(std::string name) : ClassFrame({std::move(name), std::string(kWorkflowTitle)}) {}

Variant WorkflowCollection::NewEnum() const { return Variant(SafeArray::ofVariants(members_->enumerate())); }

Variant WorkflowCollection::addMember(const Variant& member, const std::string& key) {
    run("Add", [&] {
        // An empty key is passed as a missing argument, not as empty text, so the member goes in
        // without a key.
        members_->Add(member, key.empty() ? Variant::missing() : Variant(key));
        return true;
    });
    // The result of run is dropped: this same empty Variant follows a failed add too.
    return Variant();
}

DispatchTable WorkflowCollection::collectionMembers() {
    return Dispatch<WorkflowCollection>()
        .extends(frameMembers())
        .get("Count", &WorkflowCollection::Count)
        .get("NewEnum", &WorkflowCollection::NewEnum)
        .get("NoRows", &WorkflowCollection::NoRows)
        .get("ReturnCode", &WorkflowCollection::ReturnCode)
        .method("Remove", &WorkflowCollection::Remove)
        .build();
}

}  // namespace kx::wf
