// Empty fabricated recordsets, made with the fields of another recordset or of a table of fields: the
// shape a component fills with rows of its own (a copy it may edit, a display, a template a page fills).
// Each caller keeps a different part of a field's definition; the options name that part, so one routine
// serves them all with the results each had.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "Platform/ado/AdoEnums.h"

namespace kx::ado {

class Recordset;

//! One field to append; what it leaves out takes Fields.Append's defaults (the type's size, precision and
//! scale; a field that takes Null and may be updated).
struct FieldShape {
    FieldShape(std::string name, std::int32_t type, std::int32_t definedSize = 0,
               std::int32_t attributes = adFldUnspecified, std::optional<std::uint8_t> precision = std::nullopt,
               std::optional<std::uint8_t> numericScale = std::nullopt)
        : name(std::move(name)),
          type(type),
          definedSize(definedSize),
          attributes(attributes),
          precision(precision),
          numericScale(numericScale) {}

    std::string name;
    std::int32_t type;
    std::int32_t definedSize;
    std::int32_t attributes;
    std::optional<std::uint8_t> precision;
    std::optional<std::uint8_t> numericScale;
};

//! How the new recordset is left: closed (fields may still be appended, cursor and lock set), opened as
//! a fabricated recordset opens (static, batch optimistic), or opened static and optimistic, as a copy
//! that is edited.
enum class Opening { Closed, Open, StaticOptimistic };

//! What is copied of each source field besides its name, type and defined size.
struct CopiedParts {
    bool attributes = false;         //!< the field's attributes (else Append's defaults)
    bool precisionAndScale = false;  //!< its precision and numeric scale (else the type's)
    //! The type and size read as VB Integers first: a defined size beyond 32767 fails with the overflow
    //! error (6), as the workflow's copy always has.
    bool integerSizes = false;
};

struct EmptyRecordsetOptions {
    CopiedParts copied;
    Opening opening = Opening::Closed;
};

//! A new recordset without a connection or rows, with the source's fields in their order, as the
//! options say; the source is not moved. A field Append refuses raises as Append does (3367, 3001).
std::shared_ptr<Recordset> emptyRecordsetLike(Recordset& source, const EmptyRecordsetOptions& options);

//! The same with the fields a table gives; only the options' opening applies.
std::shared_ptr<Recordset> emptyRecordset(std::span<const FieldShape> fields, Opening opening);

}  // namespace kx::ado
