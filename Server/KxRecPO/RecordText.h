// The text properties of the reconciliation records: filled from their view columns as the columns
// read (Null as empty text, leading blanks kept).
#pragma once
#include "Server/KxUtility/RecordFrame.h"

namespace kx::recpo {

inline utility::FieldSpec keptText(const char* name, const char* column = nullptr) {
    return utility::FieldSpec(name, column ? column : name, utility::FieldType::Text, utility::TextRule::KeepLeading);
}

}  // namespace kx::recpo
