/*
 * Keeps the three texts of a log entry and writes them to an order on Add. The caller fills the
 * properties first, because Add takes only the session and the order and reads the texts from the
 * record.
 */
#include "Server/KxPO/POLog.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxPO/POAccess.h"
#include "Server/KxPO/POTitle.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::po {
namespace {

using utility::FieldSpec;
using utility::FieldType;
using utility::TextRule;

// No column is named because an entry is only written here, not read back into the record;
// GetPOLog of PurchaseOrder returns log rows instead.
const std::vector<FieldSpec> kFields = {
    FieldSpec("Category", "", FieldType::Text, TextRule::KeepLeading),
    FieldSpec("Comment", "", FieldType::Text, TextRule::KeepLeading),
    FieldSpec("Source", "", FieldType::Text, TextRule::KeepLeading),
};

}  // namespace

POLog::POLog() : RecordFrame({"POLog", std::string(kPOTitle)}, kFields) {}

bool POLog::Add(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    return run("Add", [&] {
        // Comes before the write, so a refused caller leaves no entry behind.
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"},
                                 {10631, "User does not have Purchase Order Edit privilege.", "polOG::Add"});
        POAccess data;
        // The order of the arguments is Source, Category, Comment, not the alphabetical order of
        // the table. All three are texts, so a swap would compile unnoticed.
        if (!data.AddPOLog(p_Session, p_POID, vb::CStr(field("Source")), vb::CStr(field("Category")),
                           vb::CStr(field("Comment"))))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

const DispatchTable& POLog::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<POLog>().extends(recordMembers(kFields)).method("Add", &POLog::Add, {Variant::missing()}).build();
    return table;
}

KX_REGISTER_CLASS("KxPO03.POLog", POLog);

}  // namespace kx::po
