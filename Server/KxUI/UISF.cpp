/*
 * Passes smart-form reads and saves on to a class created by name for the single call, so nothing
 * is kept here between calls. The three recordset reads share one helper, where an answer of no
 * recordset becomes a failure carrying the smart-form class's error. The two saves skip that
 * helper and return the class's Boolean as it is, so a False save has to be noticed by the caller.
 * Both kinds do their work inside run under the member's own name.
 */
#include "Server/KxUI/UISF.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/References/KxSF03.h"

namespace kx::ui {
namespace {

// Reads and saves both create their object from this one name, so they cannot end up on different
// implementations.
constexpr const char* kForms = "KxSF03.SFormReqItem";

}  // namespace

// The template's body is in this source file, so only members defined here can use it. A new read
// should come through it, or a missing recordset would reach the page with no error recorded.
template <class Read>
std::shared_ptr<ado::Recordset> UISF::read(std::string_view member, Read&& readFrom) {
    return run(member, [&] { return listOrFailure<ISFormReqItem>(kForms, readFrom); });
}

std::shared_ptr<ado::Recordset> UISF::GetDescription(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t plngSmartFormID, Variant& p_CustomData) {
    return read("GetDescription",
                [&](ISFormReqItem& forms) { return forms.GetDescription(p_Session, plngSmartFormID, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UISF::GetValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                                std::int32_t plngLineNum, std::int32_t plngSmartFormID,
                                                Variant& p_CustomData) {
    return read("GetValues", [&](ISFormReqItem& forms) {
        return forms.GetValues(p_Session, plngReqID, plngLineNum, plngSmartFormID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UISF::GetValuesFromPO(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t plngPOID, std::int32_t plngLineNum,
                                                      std::int32_t plngSmartFormID, Variant& p_CustomData) {
    return read("GetValuesFromPO", [&](ISFormReqItem& forms) {
        return forms.GetValuesFromPO(p_Session, plngPOID, plngLineNum, plngSmartFormID, p_CustomData);
    });
}

bool UISF::Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
                std::int32_t plngSmartFormID, Variant varArrayNames, Variant varArrayValues, Variant& p_CustomData) {
    // The names and values go on without being compared or unpacked, so how they pair up is
    // decided by the smart-form class alone.
    return run("Save", [&] {
        return create<ISFormReqItem>(kForms)->Save(p_Session, plngReqID, plngLineNum, plngSmartFormID, varArrayNames,
                                                   varArrayValues, p_CustomData);
    });
}

bool UISF::SaveToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngPOID, std::int32_t plngLineNum,
                    std::int32_t plngSmartFormID, Variant varArrayNames, Variant varArrayValues,
                    Variant& p_CustomData) {
    // Differs from Save only in the key: plngPOID is a purchase order, not a requisition. Both are
    // plain 32-bit numbers, so the compiler does not notice one passed for the other.
    return run("SaveToPO", [&] {
        return create<ISFormReqItem>(kForms)->SaveToPO(p_Session, plngPOID, plngLineNum, plngSmartFormID, varArrayNames,
                                                       varArrayValues, p_CustomData);
    });
}

const DispatchTable& UISF::dispatchTable() const {
    // Stands in for p_CustomData when a caller by name leaves it out. Only the first call uses it,
    // because the static table below is built once.
    const VariantList custom{Variant::missing()};
    static const DispatchTable table = Dispatch<UISF>()
                                           .extends(facadeMembers())
                                           .method("GetDescription", &UISF::GetDescription, custom)
                                           .method("GetValues", &UISF::GetValues, custom)
                                           .method("GetValuesFromPO", &UISF::GetValuesFromPO, custom)
                                           .method("Save", &UISF::Save, custom)
                                           .method("SaveToPO", &UISF::SaveToPO, custom)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UISF", UISF);

}  // namespace kx::ui
