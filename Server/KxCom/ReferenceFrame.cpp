#include "Server/KxCom/ReferenceFrame.h"

#include "Platform/ado/Recordset.h"

namespace kx::com {

ReferenceRecord::ReferenceRecord(const ReferenceSpec& spec)
    : RecordFrame({spec.entity.empty() ? spec.name : spec.entity, std::string(kComTitle)}, spec.fields,
                  spec.style == Style::Frame ? Reporting::Operations : Reporting::ListsOnly),
      spec_(spec) {}

std::string ReferenceRecord::located(std::string_view member) const {
    const bool plain = !spec_.interfaceLocations || spec_.plainLocations.count(std::string(member)) != 0;
    return (plain ? "" : "I" + spec_.name + "_") + std::string(member);
}

bool ReferenceRecord::loadRow(const std::shared_ptr<IKxSession>& session, std::string_view member,
                              const std::string& procedure, const Variant& key, std::size_t columns) {
    std::vector<std::string> names;
    const std::size_t count = columns == 0 ? fields().size() : columns;
    for (std::size_t i = 0; i < count; ++i) names.push_back(fields()[i].column);
    // The forwarding classes load through their property writes: a load that fails part-way leaves
    // IsDirty True where a value changed.
    return load(located(member), session, procedure, ParamArray{{key}}, names, spec_.style == Style::Forwarding);
}

std::shared_ptr<ado::Recordset> ReferenceRecord::listRows(const std::shared_ptr<IKxSession>& session,
                                                          std::string_view member, const std::string& procedure,
                                                          const ParamArray& args) {
    return list(located(member), session, procedure, args, true);
}

bool ReferenceRecord::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return loadRow(p_Session, "GetData", spec_.selectProcedure, field(fields().front().name));
}

std::shared_ptr<ado::Recordset> ReferenceRecord::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return listRows(p_Session, "GetList", spec_.listProcedure, {});
}

bool ReferenceRecord::Clear(const Variant&) {
    if (spec_.style == Style::Forwarding) {
        return runAt<Outcome::Untouched>(where("Clear"), [&] {
            clearFieldsByWriting();
            return true;
        });
    }
    auto body = [&] {
        clearFields();
        return true;
    };
    if (spec_.clearLeavesSuccess) return runAt<Outcome::Untouched>(where("Clear"), body);
    return runAt<Outcome::FailureOnly>(where("Clear"), body);
}

DispatchTable ReferenceRecord::membersOf(const ReferenceSpec& spec) {
    DispatchTable table = recordMembers(spec.fields);
    Dispatch<ReferenceRecord> operations;
    if (!spec.selectProcedure.empty()) operations.method("GetData", &ReferenceRecord::GetData, {Variant::missing()});
    if (!spec.listProcedure.empty()) operations.method("GetList", &ReferenceRecord::GetList, {Variant::missing()});
    if (spec.hasClear) operations.method("Clear", &ReferenceRecord::Clear, {Variant::missing()});
    table.merge(operations.build());
    return table;
}

}  // namespace kx::com
