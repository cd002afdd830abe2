#include "Server/KxUtility/RSUtil.h"

#include "Platform/ado/EmptyRecordset.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"

namespace kx::utility {
namespace {

constexpr std::int16_t kNoRecordset = 11814;
constexpr std::int16_t kNoData = 11815;
// Where a failure of the copy itself is recorded, as it stands (no source follows).
constexpr const char* kFailureLocation = "Module: RSUtil: CopyRecordset";

// The fields of the source by position: name, type and defined size; the rest takes the defaults.
std::shared_ptr<ado::Recordset> emptyCopyOf(ado::Recordset& source) { return ado::emptyRecordsetLike(source, {}); }

}  // namespace

RSUtil::RSUtil() : ClassFrame({"RSUtil", std::string(kUtilityTitle), ConstructionFailure::Raise}) {}

std::shared_ptr<ado::Recordset> RSUtil::refuse(const std::shared_ptr<IKxSession>& session, std::int16_t message,
                                               const std::string& defaultText) {
    const auto error = Error();
    if (!error) return nullptr;
    const std::string text = error->GetErrorMsg(session, message, defaultText);
    error->setNumber(vbObjectError + message);
    error->setDescription(text);
    error->setLocation("RSUtil::CopyRecordset");
    return nullptr;
}

// The copy starts at the source's current row and leaves the source at its end.
std::shared_ptr<ado::Recordset> RSUtil::copy(ado::Recordset& source) {
    const auto working = emptyCopyOf(source);
    working->setCursorType(cursorType_);
    working->Open();
    while (!source.Eof()) {
        working->AddNew();
        const std::int32_t count = source.Fields()->Count();
        for (std::int32_t i = 0; i < count; ++i) working->setCollect(Variant(i), source.Collect(Variant(i)));
        working->Update();
        source.MoveNext();
    }
    auto result = working->Clone();
    working->Close();
    return result;
}

std::shared_ptr<ado::Recordset> RSUtil::CopyRecordset(const std::shared_ptr<IKxSession>& p_Session,
                                                      const std::shared_ptr<ado::Recordset>& p_rs, const Variant&) {
    try {
        if (!p_rs) return refuse(p_Session, kNoRecordset, "Recordset passed in is not valid");
        if (ado::holdsNoRow(*p_rs)) return refuse(p_Session, kNoData, "Recordset passed contains no data");
        return copy(*p_rs);
    } catch (...) {
        const ComError e = currentError();
        ignoringErrors([&] {
            const auto error = Error();
            if (!error) return;
            error->setDescription(e.description());
            error->setNumber(e.number());
            error->setLocation(kFailureLocation);
        });
        return nullptr;
    }
}

const DispatchTable& RSUtil::dispatchTable() const {
    static const DispatchTable table = Dispatch<RSUtil>()
                                           .extends(frameMembersWithoutSuccess())
                                           .set("Error", &RSUtil::setError)
                                           .prop("RSCursorType", &RSUtil::RSCursorType, &RSUtil::setRSCursorType)
                                           .method("CopyRecordset", &RSUtil::CopyRecordset, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxUtility03.RSUtil", RSUtil);

}  // namespace kx::utility
