// The reference classes: one row of one code or status table, loaded by its key, the table listed,
// the row emptied. A class is a table entry (ReferenceSpec): its name, its fields in the order the
// load reads them (the record frame's field table), its procedures and the points where it departs
// from the frame; the record frame holds the values, the property reads and writes and the dispatch
// rows, this one adds GetData, GetList, Clear and their locations. A class with an operation of its
// own derives from ReferenceRecord and adds it with the record frame's load and list.
//
//     const ReferenceSpec kProject{.name = "Project",
//                                  .fields = {{"ProjectID"}, {"Description"}},
//                                  .selectProcedure = "Project_Sel",
//                                  .listProcedure = "Project_Lst",
//                                  .hasClear = true};
//     using Project = Reference<IProject, kProject>;
//     KX_REGISTER_CLASS("KxCom03.Project", Project);
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxCom/KxCom.h"
#include "Server/References/KxCom03Reference.h"

namespace kx::com {

enum class Style {
    Frame,       // every data operation reports Success; Clear empties the row without IsDirty
    Forwarding,  // only GetList reports Success, a run-time failure leaves Success as it was, and
                 // Clear empties the row through the property writes (IsDirty where a value changes)
};

struct ReferenceSpec {
    std::string name{};               // the class: ProgID "KxCom03.<name>", interface "I<name>"
    std::vector<FieldSpec> fields{};  // the row in load order; the first is the key of GetData
    std::string selectProcedure{};    // "" when the class has no GetData
    std::string listProcedure{};      // "" when GetList is the class's own
    bool hasClear = false;
    Style style = Style::Frame;
    std::string entity{};                    // the class part of the locations; name when empty
    bool interfaceLocations = true;          // "Project::IProject_GetData" rather than "Project::GetData"
    std::set<std::string> plainLocations{};  // members located "Class::Member" despite interfaceLocations
    bool clearLeavesSuccess = false;         // a failing Clear does not set Success False
};

class ReferenceRecord : public RecordFrame,
                        public virtual IReferenceData,
                        public virtual IReferenceList,
                        public virtual IReferenceClear {
public:
    explicit ReferenceRecord(const ReferenceSpec& spec);

    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;

    // The members of a table entry: the record frame's, and GetData, GetList and Clear where the class has them.
    static DispatchTable membersOf(const ReferenceSpec& spec);

    // The class's own name: the C++ name is the shared template's.
    std::string typeName() const override { return spec_.name; }

protected:
    // Runs procedure with key and loads the first `columns` fields of its first row (all by default).
    bool loadRow(const std::shared_ptr<IKxSession>& session, std::string_view member, const std::string& procedure,
                 const Variant& key, std::size_t columns = 0);
    // Runs procedure with args and hands back its recordset, none when it gave no row or failed.
    std::shared_ptr<ado::Recordset> listRows(const std::shared_ptr<IKxSession>& session, std::string_view member,
                                             const std::string& procedure, const ParamArray& args);
    // The member part of a location: "IProject_GetData", or "GetListByBorg" for a plain one.
    std::string located(std::string_view member) const;
    // The whole location of a member: "Project::IProject_GetData", or "Currency::GetListByBorg".
    std::string where(std::string_view member) const { return location(located(member)); }
    const ReferenceSpec& spec() const { return spec_; }

private:
    const ReferenceSpec& spec_;
};

// A class that is its table entry and nothing more.
template <class I, const ReferenceSpec& S>
class Reference final : public ReferenceRecord, public I {
public:
    Reference() : ReferenceRecord(S) {}
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = membersOf(S);
        return table;
    }
};

}  // namespace kx::com
