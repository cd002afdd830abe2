/*
 * Finishes a record load: a found row has its text fields rewritten as trimmed strings, while a
 * missing one returns false and records an outcome if Success() still holds.
 */
#include "Server/KxReport/CatalogueRecord.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::reports {

bool CatalogueRecord::loaded(bool found) {
    if (found) {
        for (const utility::FieldSpec& spec : fields())
            if (spec.type == utility::FieldType::Text) assign(spec.name, Variant(vb::Trim(vb::CStr(field(spec.name)))));
        return true;
    }
    // An earlier failure stays as the recorded outcome, so the missing-row step is skipped.
    if (!Success()) return false;
    runAt<Outcome::Untouched>(location("RsGet"), [] {
        ado::Recordset closed;
        return closed.Eof();
    });
    return false;
}

}  // namespace kx::reports
