// What the catalogue's two record classes (Report, ReportParam) share: loaded texts trimmed at both
// ends, and a load that finds no row recording why, as reading the closed stand-in recordset fails,
// under "<Class>::RsGet" with Success left True.
#pragma once
#include <string>
#include <vector>

#include "Server/KxUtility/RecordFrame.h"

namespace kx::reports {

class CatalogueRecord : public utility::RecordFrame {
protected:
    CatalogueRecord(Identity identity, const std::vector<utility::FieldSpec>& fields)
        : RecordFrame(std::move(identity), fields) {}

    // The outcome of a load: trims the loaded texts, or records the missing row.
    bool loaded(bool found);
};

}  // namespace kx::reports
