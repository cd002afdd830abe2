// The field tables of the order's header and line records: each property once, with the column of the
// order's rows that a read fills it from (none for the properties no read fills). The records are
// made from them, and PurchaseOrder copies rows into records through them.
#pragma once
#include <vector>

#include "Server/KxUtility/RecordFrame.h"

namespace kx::po {

// The header's 89 properties; "POView_Sel" fills 83 of them.
const std::vector<utility::FieldSpec>& headerFields();
// The line's 36 properties; "POItem_Lst" fills 35 of them.
const std::vector<utility::FieldSpec>& itemFields();
// A cost distribution's 39 properties in the order they go to the database and come back; a read
// strips the leading blanks of its texts.
const std::vector<utility::FieldSpec>& costDistribFields();

}  // namespace kx::po
