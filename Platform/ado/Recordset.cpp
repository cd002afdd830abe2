/*
 * Implements the ADODB.Recordset class over a RowStore, which clones share. Opening, from a
 * command, a text or fields appended by hand, fills the store and builds view_, the bookmarks of
 * the rows this recordset shows; position_ is an index into that view, not a bookmark. Field
 * writes collect in editValues_ and reach the store in Update, which AddNew, GetRows and
 * NextRecordset also run for an unfinished edit. viewVersion_ holds the store version the view
 * matches, so code that changes the store must either copy the new version or rebuild the view.
 */
#include "Platform/ado/Recordset.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/RecordsetSupport.h"
#include "Platform/ado/RowStore.h"
#include "Platform/ado/TypeMap.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

using namespace recordset;

KX_REGISTER_CLASS("ADODB.Recordset", Recordset);

namespace {

[[noreturn]] void notUpdatable() {
    raiseError(adErrFeatureNotAvailable, kSource,
               "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
               "selected locktype.");
}

// One error covers the values a field refuses: Null where it is not allowed, a failed conversion
// and text that is too long.
[[noreturn]] void multipleStep() {
    raiseProviderError(kProviderMultipleStep, "ADODB.Field",
                       "Multiple-step operation generated errors. Check each status value.");
}

Row copyOf(std::span<const Variant> values) { return Row(values.begin(), values.end()); }

// The value a field stores for what a caller writes: converted to the field's type, Null only where the
// field takes it, text no longer than the field and padded when the field is fixed.
Variant storedValue(const FieldInfo& field, const Variant& value) {
    const Variant v = vb::valueOf(value);
    if (v.isNull() || v.isEmpty()) {
        // Either of the two attributes is enough to admit Null. Empty is treated the same way and
        // stored as Null, so a row never receives an Empty from here.
        if ((field.attributes & (adFldIsNullable | adFldMayBeNull)) == 0) multipleStep();
        return Variant::null();
    }
    Variant stored;
    try {
        stored = TypeMap::coerce(v, field.type);
    } catch (const ComError&) {
        multipleStep();
    }
    if (!stored.isString() || !TypeMap::isText(field.type) || TypeMap::isLong(field.type)) return stored;
    const std::int32_t length = vb::Len(stored.rawString());
    // A defined size of 0 sets no limit. With a size of 5, "ABCDEF" is refused, and "AB" in a
    // fixed text field is stored with three spaces after it.
    if (field.definedSize > 0 && length > field.definedSize) multipleStep();
    if (TypeMap::isFixedText(field.type) && length < field.definedSize)
        return Variant(stored.rawString() + vb::Space(field.definedSize - length));
    return stored;
}

}  // namespace

// The store exists from the start, so fields can be appended before Open. Later code replaces it
// with another store but never with null, and uses it without a test.
Recordset::Recordset() : store_(std::make_shared<RowStore>()) {}

Recordset::~Recordset() = default;

// ---- opening and closing -------------------------------------------------------------------------

void Recordset::Open(const Variant& source, const Variant& activeConnection, std::int32_t cursorType,
                     std::int32_t lockType, std::int32_t options) {
    if (open_) raiseAdoError(adErrObjectOpen, kSource);
    // These go through the setters for their range checks, and must run before anything opens
    // because the setters refuse an open recordset. An unspecified argument keeps the value set
    // earlier.
    if (cursorType != adOpenUnspecified) setCursorType(cursorType);
    if (lockType != adLockUnspecified) setLockType(lockType);
    if (!given(source) && !given(activeConnection) && !connection_) {
        openFabricated();
        return;
    }
    openSource(source, activeConnection, options);
}

void Recordset::openFabricated() {
    if (store_->fields().empty()) raiseAdoError(adErrInvalidConnection, kSource);
    // A recordset built from scratch lives in the client cursor engine and can always take new rows.
    // It scrolls: a forward-only cursor becomes static, a keyset or dynamic one asked for is kept.
    cursorLocation_ = adUseClient;
    if (cursorType_ == adOpenForwardOnly) cursorType_ = adOpenStatic;
    // ensureUpdatable refuses a read-only lock even on a fabricated recordset, so that lock is
    // raised here; any other is kept.
    if (lockType_ == adLockReadOnly) lockType_ = adLockBatchOptimistic;
    fabricated_ = true;
    open_ = true;
    // The filter and sort of an earlier opening do not carry over to this one.
    filter_ = Variant(0);
    criteria_.reset();
    sort_.clear();
    sortKeys_.clear();
    rebuildView();
    resetPosition();
}

void Recordset::openSource(const Variant& source, const Variant& activeConnection, std::int32_t options) {
    if (source.isObject()) {
        auto command = objectAs<Command>(source);
        if (!command) raiseVbError(vbErrObjectNotSet);
        // A command brings its own connection, so a second one named beside it is an error.
        if (given(activeConnection)) raiseAdoError(adErrInvalidArgument, kSource);
        openResults(command->run(options).results, command->connection(), command, cursorType_, lockType_);
        return;
    }
    // An argument takes precedence over the connection set earlier. An object is used as the
    // connection itself; anything else is read as a connection string and opens a new one.
    std::shared_ptr<Connection> connection = connection_;
    if (activeConnection.isObject()) connection = objectAs<Connection>(activeConnection);
    else if (given(activeConnection)) connection = Connection::openNew(vb::CStr(activeConnection));
    if (!connection) raiseAdoError(adErrInvalidConnection, kSource);
    // Without a source the last text is used again, so a closed recordset can be reopened with its
    // query.
    const std::string text = given(source) ? vb::CStr(source) : source_;
    if (text.empty())
        raiseProviderError(kProviderCommandTextNotSet, kSource, "Command text was not set for the command object.");
    const auto command = Command::forText(connection, text, options);
    openResults(command->run(options).results, connection, nullptr, cursorType_, lockType_);
    // Kept only once the run has succeeded. openResults sets source_ itself just for a caller's
    // command, and here it is passed none, so ActiveCommand stays Nothing for a recordset opened
    // from text.
    source_ = text;
}

void Recordset::openResults(std::vector<ResultSet> results, std::shared_ptr<Connection> connection,
                            std::shared_ptr<Command> command, std::int32_t cursorType, std::int32_t lockType) {
    connection_ = std::move(connection);
    command_ = std::move(command);
    if (command_) source_ = command_->CommandText();
    cursorType_ = cursorType;
    lockType_ = lockType;
    // A location set on this recordset wins over the connection's. It has to be settled before the
    // next line, which makes every client cursor static: a keyset cursor asked for with a client
    // location reads back as static.
    if (!cursorLocationSet_ && connection_) cursorLocation_ = connection_->CursorLocation();
    if (cursorLocation_ == adUseClient) cursorType_ = adOpenStatic;
    fabricated_ = false;
    filter_ = Variant(0);
    criteria_.reset();
    sort_.clear();
    sortKeys_.clear();
    ResultSet first;
    if (!results.empty()) {
        first = std::move(results.front());
        results.erase(results.begin());
    }
    // Set even when no result is left. NextRecordset relies on the difference: an empty list means
    // the results are used up and gives null, while an unset one is an error.
    pending_ = std::move(results);
    if (!first.isRowSet()) {
        // Not a row set: ADO hands back a closed recordset, from which NextRecordset still moves on.
        store_ = std::make_shared<RowStore>();
        open_ = false;
        fieldObjects_.clear();
        return;
    }
    // The cut is made on rows the command has already returned, and 0 means no limit. Later row
    // sets are cut in turn, as NextRecordset passes the limit on.
    if (maxRecords_ > 0) first.rowSet->rows.truncate(static_cast<std::size_t>(maxRecords_));
    store_ = std::make_shared<RowStore>(std::move(*first.rowSet));
    fieldObjects_.clear();
    open_ = true;
    rebuildView();
    resetPosition();
    // shared_from_this needs the recordset to be owned by a shared_ptr, so one built on the stack
    // cannot be opened this way.
    if (connection_) connection_->track(std::dynamic_pointer_cast<Recordset>(shared_from_this()));
}

void Recordset::Close() {
    ensureOpen();
    open_ = false;
    // An unfinished edit is dropped here, not saved. A caller that wants it kept must run
    // finishEdit first, as NextRecordset does.
    editMode_ = adEditNone;
    pending_.reset();
    view_.clear();
    position_ = -1;
    onDeletedRecord_ = false;
    // Clones keep the rows; this recordset keeps only the field definitions, to be opened again.
    auto emptied = std::make_shared<RowStore>();
    for (const FieldInfo& f : store_->fields()) emptied->addField(f);
    store_ = std::move(emptied);
}

void Recordset::connectionClosed() {
    // A fabricated recordset does not depend on a connection and stays open.
    if (open_ && !fabricated_) Close();
    // Needed for a recordset that is closed already but still has results to come, as when the
    // first result was not a row set; Close is not called for it.
    pending_.reset();
}

// ---- settings -------------------------------------------------------------------------------------

void Recordset::setCursorType(std::int32_t type) {
    if (open_) raiseAdoError(adErrObjectOpen, kSource);
    // Forward-only is 0 and static is 3, so the unspecified value -1 is refused here; Open filters
    // it out before calling.
    if (type < adOpenForwardOnly || type > adOpenStatic) raiseAdoError(adErrInvalidArgument, kSource);
    cursorType_ = type;
}

void Recordset::setLockType(std::int32_t type) {
    if (open_) raiseAdoError(adErrObjectOpen, kSource);
    if (type < adLockReadOnly || type > adLockBatchOptimistic) raiseAdoError(adErrInvalidArgument, kSource);
    lockType_ = type;
}

void Recordset::setCursorLocation(std::int32_t location) {
    if (open_) raiseAdoError(adErrObjectOpen, kSource);
    if (location < adUseNone || location > adUseClient) raiseAdoError(adErrInvalidArgument, kSource);
    cursorLocation_ = location;
    cursorLocationSet_ = true;
}

void Recordset::setMaxRecords(std::int32_t count) {
    if (open_) raiseAdoError(adErrObjectOpen, kSource);
    if (count < 0) raiseAdoError(adErrInvalidArgument, kSource);
    maxRecords_ = count;
}

void Recordset::setCacheSize(std::int32_t size) {
    if (size < 1) raiseAdoError(adErrInvalidArgument, kSource);
    cacheSize_ = size;
}

void Recordset::setPageSize(std::int32_t size) {
    if (size < 1) raiseAdoError(adErrInvalidArgument, kSource);
    pageSize_ = size;
}

Variant Recordset::ActiveConnection() const { return connection_ ? Variant(connection_) : Variant::nothing(); }

void Recordset::setActiveConnection(const Variant& connection) {
    // While open, a recordset made from a command cannot change its connection, not even to drop
    // it.
    if (command_ && open_) raiseAdoError(adErrBoundToCommand, kSource);
    if (connection.isNothing() || connection.isEmpty()) {
        // Disconnecting: the rows stay, and with a batch lock they may be changed locally.
        if (connection_) pending_.reset();
        // With the connection gone, ensureUpdatable no longer refuses changes on its account, and
        // NextRecordset raises because it needs one.
        connection_.reset();
        return;
    }
    if (open_) raiseAdoError(adErrObjectOpen, kSource);
    connection_ = connection.isObject() ? objectAs<Connection>(connection) : Connection::openNew(vb::CStr(connection));
}

Variant Recordset::ActiveCommand() const { return command_ ? Variant(command_) : Variant::nothing(); }

// ---- fields ---------------------------------------------------------------------------------------

std::shared_ptr<Fields> Recordset::Fields() {
    // Only a weak pointer is kept, since the Fields object is given a shared pointer to this
    // recordset and strong ones both ways could keep the pair alive for good. As long as a caller
    // holds the object, each call returns the same one.
    auto fields = fieldsObject_.lock();
    if (!fields) {
        fields = std::make_shared<kx::ado::Fields>(std::dynamic_pointer_cast<Recordset>(shared_from_this()));
        fieldsObject_ = fields;
    }
    return fields;
}

std::size_t Recordset::fieldCount() const { return store_->fields().size(); }

const FieldInfo& Recordset::fieldInfo(std::size_t index) const { return store_->fields().at(index); }

std::size_t Recordset::fieldIndexByName(std::string_view name) const {
    const int index = store_->fieldIndex(name);
    if (index < 0) raiseItemNotFound(kSource, std::string(name));
    return static_cast<std::size_t>(index);
}

std::size_t Recordset::fieldIndex(const Variant& nameOrOrdinal) const {
    // A name (the usual key) is read where it stands; only an object's default value needs the copy.
    if (nameOrOrdinal.isString()) return fieldIndexByName(nameOrOrdinal.rawString());
    const Variant key = vb::valueOf(nameOrOrdinal);
    if (key.isString()) return fieldIndexByName(key.rawString());
    // Text never gets this far: "0" is looked up as a field of that name, not as the first field.
    // Ordinals count from 0, so with three fields 0 to 2 pass, and 3 or -1 raises item not found.
    std::int32_t ordinal = -1;
    try {
        ordinal = vb::CLng(key);
    } catch (const ComError&) {
        raiseItemNotFound(kSource, itemAsked(key));
    }
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= fieldCount())
        raiseItemNotFound(kSource, std::to_string(ordinal));
    return static_cast<std::size_t>(ordinal);
}

std::shared_ptr<Field> Recordset::field(std::size_t index) {
    // A changed field count means an index may now stand for another column, so every cached Field
    // is forgotten. Otherwise the same index gives the same object while someone holds it.
    if (fieldObjects_.size() != fieldCount()) {
        fieldObjects_.clear();
        fieldObjects_.resize(fieldCount());
    }
    auto field = fieldObjects_.at(index).lock();
    if (!field) {
        field = std::make_shared<Field>(std::dynamic_pointer_cast<Recordset>(shared_from_this()), index);
        fieldObjects_[index] = field;
    }
    return field;
}

std::span<Variant> Recordset::currentValues() {
    // During an edit, reads on this recordset see the unsaved values, while a clone still reads
    // the stored row.
    if (editMode_ != adEditNone) return editValues_;
    ensureCurrent();
    return store_->values(currentBookmark());
}

Variant Recordset::fieldValue(std::size_t index) { return heldValue(index); }

// The quick path is taken only when the view matches the store and the position is on a row;
// everything else goes through the checks, which raise the fitting error. The reference points
// into the store or into editValues_, so use it before the next edit, move or close.
const Variant& Recordset::heldValue(std::size_t index) {
    if (isPlainRead() && position_ >= 0 && position_ < static_cast<long>(view_.size()) && index < fieldCount())
        return store_->values(view_[static_cast<std::size_t>(position_)])[index];
    ensureOpen();
    const auto values = currentValues();
    if (index >= values.size()) raiseItemNotFound(kSource, std::to_string(index));
    return values[index];
}

bool Recordset::isPlainRead() const {
    // Reading an open recordset that nobody changed since its view was built needs none of the checks.
    return open_ && editMode_ == adEditNone && !onDeletedRecord_ && viewVersion_ == store_->version();
}

void Recordset::setFieldValue(std::size_t index, const Variant& value) {
    ensureOpen();
    ensureUpdatable();
    // The first write to a row copies the whole row and starts the edit; later writes change the
    // same copy. The stored row stays as it was until Update, which is what lets CancelUpdate
    // simply drop the copy.
    if (editMode_ == adEditNone) {
        ensureCurrent();
        editValues_ = copyOf(store_->values(currentBookmark()));
        editMode_ = adEditInProgress;
    }
    // A refused value raises before the assignment, so the field keeps what it had, but the edit
    // remains open.
    editValues_.at(index) = storedValue(fieldInfo(index), value);
}

Variant Recordset::Collect(const Variant& index) { return fieldValue(fieldIndex(index)); }

void Recordset::setCollect(const Variant& index, const Variant& value) { setFieldValue(fieldIndex(index), value); }

void Recordset::appendField(FieldInfo field) {
    if (open_) raiseAdoError(adErrObjectOpen, "ADODB.Fields");
    if (connection_) raiseAdoError(adErrIllegalOperation, "ADODB.Fields");
    // A field without a name gets the same error as one whose name is already taken.
    if (field.name.empty() || store_->fieldIndex(field.name) >= 0)
        raiseAdoError(adErrObjectInCollection, "ADODB.Fields");
    store_->addField(std::move(field));
}

void Recordset::deleteField(std::size_t index) {
    if (open_) raiseAdoError(adErrObjectOpen, "ADODB.Fields");
    store_->removeField(index);
}

void Recordset::setFieldPrecision(std::size_t index, std::uint8_t value, bool scale) {
    if (open_) raiseAdoError(adErrObjectOpen, "ADODB.Field");
    FieldInfo& f = store_->field(index);
    (scale ? f.numericScale : f.precision) = value;
}

// ---- changes --------------------------------------------------------------------------------------

void Recordset::ensureUpdatable() {
    // Rows that came through a connection can be changed only after it is detached, whatever the
    // lock. A fabricated recordset needs only a lock other than read-only.
    if (lockType_ == adLockReadOnly || (!fabricated_ && connection_)) notUpdatable();
}

void Recordset::finishEdit() {
    if (editMode_ != adEditNone) Update();
}

void Recordset::AddNew(const Variant& fieldList, const Variant& values) {
    ensureOpen();
    ensureUpdatable();
    finishEdit();
    // Must come before the append: the view has to take in what clones changed first, because the
    // lines below add just the new bookmark and then declare the view current.
    syncView();
    // Held one higher so that the place before the first row fits an unsigned value: position 4 is
    // kept as 5 and -1 as 0. CancelUpdate takes the one off again.
    positionBeforeAdd_ = static_cast<std::size_t>(position_ + 1);
    const std::size_t bookmark = store_->append();
    view_.push_back(bookmark);
    // Marks the view as matching the store without a rebuild, so the new row stands last whatever
    // the filter or sort.
    viewVersion_ = store_->version();
    setPosition(static_cast<long>(view_.size()) - 1);
    editValues_ = copyOf(store_->values(bookmark));
    editMode_ = adEditAdd;
    // Given a field list, the row is filled and saved within this call and no edit is left open.
    if (given(fieldList)) Update(fieldList, values);
}

void Recordset::Update(const Variant& fieldList, const Variant& values) {
    ensureOpen();
    if (given(fieldList)) {
        const VariantList names = listOf(fieldList);
        const VariantList items = listOf(values);
        // The lists must pair up one to one, which is checked before the first write. If a later
        // value is refused, the earlier ones remain in editValues_, unsaved.
        if (names.size() != items.size()) raiseAdoError(adErrInvalidArgument, kSource);
        for (std::size_t i = 0; i < names.size(); ++i) setFieldValue(fieldIndex(names[i]), items[i]);
    }
    if (editMode_ == adEditNone) return;
    const std::size_t bookmark = currentBookmark();
    std::move(editValues_.begin(), editValues_.end(), store_->values(bookmark).begin());
    // A row added here stays new however often it is edited afterwards; only a row that was not
    // new becomes modified.
    const bool added = editMode_ == adEditAdd || store_->status(bookmark) == adRecNew;
    store_->setStatus(bookmark, added ? adRecNew : adRecModified);
    editValues_.clear();
    editMode_ = adEditNone;
    affected_ = {currentBookmark()};
}

void Recordset::CancelUpdate() {
    ensureOpen();
    if (editMode_ == adEditAdd) {
        // AddNew has already put the row in the store. It is marked deleted, not removed, so the
        // bookmarks of other rows, which are indexes into the store, keep their meaning.
        store_->markDeleted(currentBookmark());
        view_.erase(view_.begin() + position_);
        viewVersion_ = store_->version();
        setPosition(positionBeforeAdd_ ? static_cast<long>(*positionBeforeAdd_) - 1 : -1);
    }
    // For an edit of an existing row this is all there is to undo.
    editValues_.clear();
    editMode_ = adEditNone;
}

void Recordset::Delete(std::int32_t affectRecords) {
    ensureOpen();
    ensureUpdatable();
    // A row still being added is withdrawn by cancelling it, whatever affectRecords asks for.
    if (editMode_ == adEditAdd) {
        CancelUpdate();
        return;
    }
    editMode_ = adEditNone;
    editValues_.clear();
    if (affectRecords == adAffectCurrent) {
        ensureCurrent();
        const std::size_t bookmark = currentBookmark();
        store_->markDeleted(bookmark);
        // position_ stays where it is and now indexes the row that followed: deleting at position
        // 1 of bookmarks 7, 8, 9 leaves 7, 9 with position 1 on 9. onDeletedRecord_ records that
        // the current row is gone and keeps heldValue off its quick path.
        view_.erase(view_.begin() + position_);
        viewVersion_ = store_->version();
        onDeletedRecord_ = true;
        affected_ = {bookmark};
        return;
    }
    // The group is what a filter selects, so without criteria or a list of bookmarks there is none
    // to delete.
    if (affectRecords == adAffectGroup && !criteria_ && !filterByBookmarks_)
        raiseAdoError(adErrInvalidArgument, kSource);
    if (affectRecords != adAffectGroup && affectRecords != adAffectAll) raiseAdoError(adErrInvalidArgument, kSource);
    syncView();
    // Indexed by bookmark over the whole store. With four rows and a view of bookmarks 1 and 3, a
    // group delete marks those two, while deleting all starts with every flag true and reaches
    // rows the filter hides.
    std::vector<bool> inGroup(store_->size(), affectRecords == adAffectAll);
    for (const std::size_t bookmark : view_) inGroup[bookmark] = true;
    affected_.clear();
    // Goes through the store in bookmark order, not the view's order, and skips rows deleted
    // earlier so they are not listed as affected again.
    for (std::size_t i = 0; i < inGroup.size(); ++i) {
        if (store_->deleted(i) || !inGroup[i]) continue;
        store_->markDeleted(i);
        affected_.push_back(i);
    }
    rebuildView();
}

// ---- whole-set operations -------------------------------------------------------------------------

Variant Recordset::GetRows(std::int32_t rows, const Variant& start, const Variant& fields) {
    ensureOpen();
    finishEdit();
    if (given(start)) Move(0, start);
    ensureCurrent();
    std::vector<std::size_t> columns;
    if (!given(fields)) {
        for (std::size_t i = 0; i < fieldCount(); ++i) columns.push_back(i);
    } else {
        for (const Variant& f : listOf(fields)) columns.push_back(fieldIndex(f));
    }
    // Counted from the current row: at position 7 of 10 rows, 3 are available, so asking for 5
    // gives 3. Any negative count takes the rest.
    const long available = static_cast<long>(view_.size()) - position_;
    const long count = rows < 0 ? available : std::min<long>(rows, available);
    // Fields run along the first dimension and rows along the second, so an element is read as
    // (field, row).
    SafeArray out(vtVariant, {{0, static_cast<std::int32_t>(columns.size())}, {0, static_cast<std::int32_t>(count)}});
    for (long r = 0; r < count; ++r) {
        const auto values = std::as_const(*store_).values(view_[static_cast<std::size_t>(position_ + r)]);
        for (std::size_t c = 0; c < columns.size(); ++c)
            out.put(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r), values[columns[c]]);
    }
    // Leaves the position just past the last row copied, so repeated calls with a count read the
    // set block by block.
    setPosition(position_ + count);
    return Variant(std::move(out));
}

std::shared_ptr<Recordset> Recordset::NextRecordset(Variant& recordsAffected) {
    if (fabricated_ || !connection_ || !pending_) raiseAdoError(adErrFeatureNotAvailable, kSource);
    if (open_) finishEdit();
    // Moved out before Close, which resets pending_ and would lose the remaining results.
    std::vector<ResultSet> rest = std::move(*pending_);
    pending_.reset();
    if (open_) Close();
    // This recordset is closed by now even when nothing follows, and as pending_ is unset, one
    // more call raises.
    if (rest.empty()) return nullptr;
    recordsAffected = Variant(static_cast<int>(rest.front().recordsAffected));
    auto next = std::make_shared<Recordset>();
    next->cursorLocation_ = cursorLocation_;
    // Marks the inherited location as chosen, so openResults does not replace it with the
    // connection's.
    next->cursorLocationSet_ = true;
    next->maxRecords_ = maxRecords_;
    next->openResults(std::move(rest), connection_, command_, cursorType_, lockType_);
    return next;
}

std::shared_ptr<Recordset> Recordset::Clone(std::int32_t lockType) {
    ensureOpen();
    if (isForwardOnly()) raiseAdoError(adErrFeatureNotAvailable, kSource);
    // A caller may only narrow the lock to read-only; otherwise the clone takes this recordset's
    // lock.
    if (lockType != adLockUnspecified && lockType != adLockReadOnly) raiseAdoError(adErrInvalidArgument, kSource);
    auto clone = std::make_shared<Recordset>();
    // The rows are shared, not copied, so a saved change made through one recordset is a change
    // for all. The position and unsaved edits belong to each, and this one's filter, sort and
    // pending results are not passed on.
    clone->store_ = store_;
    clone->open_ = true;
    clone->fabricated_ = fabricated_;
    clone->cursorType_ = cursorType_;
    clone->lockType_ = lockType == adLockReadOnly ? adLockReadOnly : lockType_;
    clone->cursorLocation_ = cursorLocation_;
    clone->cursorLocationSet_ = true;
    clone->pageSize_ = pageSize_;
    clone->connection_ = connection_;
    clone->command_ = command_;
    clone->source_ = source_;
    clone->rebuildView();
    clone->resetPosition();
    return clone;
}

// ---- dispatch -------------------------------------------------------------------------------------

Variant Recordset::fieldsOrField(const Variant& index) {
    if (index.isMissing()) return Variant(Fields());
    return Variant(field(fieldIndex(index)));
}

// Enumerating a recordset goes through its fields, not its rows.
VariantList Recordset::enumerate() { return Fields()->enumerate(); }

const DispatchTable& Recordset::dispatchTable() const {
    // Built on the first call and shared by all recordsets. Fields is the default member, so
    // rs("Name") reaches fieldsOrField when read and setCollect when assigned. The braced values
    // stand in for arguments the caller leaves out.
    static const DispatchTable table =
        Dispatch<Recordset>()
            .method("Open", &Recordset::Open,
                    {Variant::missing(), Variant::missing(), Variant(static_cast<int>(adOpenUnspecified)),
                     Variant(static_cast<int>(adLockUnspecified)), Variant(static_cast<int>(adCmdUnspecified))})
            .method("Close", &Recordset::Close)
            .get("State", &Recordset::State)
            .prop("CursorType", &Recordset::CursorType, &Recordset::setCursorType)
            .prop("LockType", &Recordset::LockType, &Recordset::setLockType)
            .prop("CursorLocation", &Recordset::CursorLocation, &Recordset::setCursorLocation)
            .prop("MaxRecords", &Recordset::MaxRecords, &Recordset::setMaxRecords)
            .prop("CacheSize", &Recordset::CacheSize, &Recordset::setCacheSize)
            .objectProp("ActiveConnection", &Recordset::ActiveConnection, &Recordset::setActiveConnection)
            .let("ActiveConnection", &Recordset::setActiveConnection)
            .get("ActiveCommand", &Recordset::ActiveCommand)
            .get("Source", &Recordset::Source)
            .get("BOF", &Recordset::Bof)
            .get("EOF", &Recordset::Eof)
            .method("MoveFirst", &Recordset::MoveFirst)
            .method("MoveLast", &Recordset::MoveLast)
            .method("MoveNext", &Recordset::MoveNext)
            .method("MovePrevious", &Recordset::MovePrevious)
            .method("Move", &Recordset::Move, {Variant::missing()})
            .prop("AbsolutePosition", &Recordset::AbsolutePosition, &Recordset::setAbsolutePosition)
            .get("RecordCount", &Recordset::RecordCount)
            .prop("PageSize", &Recordset::PageSize, &Recordset::setPageSize)
            .get("PageCount", &Recordset::PageCount)
            .prop("AbsolutePage", &Recordset::AbsolutePage, &Recordset::setAbsolutePage)
            .prop("Bookmark", &Recordset::Bookmark, &Recordset::setBookmark)
            .method("Supports", &Recordset::Supports)
            .get("EditMode", &Recordset::EditMode)
            .get("Fields", &Recordset::fieldsOrField, {Variant::missing()})
            .let("Fields", &Recordset::setCollect)
            .prop("Collect", &Recordset::Collect, &Recordset::setCollect)
            .method("AddNew", &Recordset::AddNew, {Variant::missing(), Variant::missing()})
            .method("Update", &Recordset::Update, {Variant::missing(), Variant::missing()})
            .method("CancelUpdate", &Recordset::CancelUpdate)
            .method("Delete", &Recordset::Delete, {Variant(static_cast<int>(adAffectCurrent))})
            .method("GetRows", &Recordset::GetRows,
                    {Variant(static_cast<int>(adGetRowsRest)), Variant::missing(), Variant::missing()})
            .method("NextRecordset", &Recordset::NextRecordset, {Variant::missing()})
            .method("Clone", &Recordset::Clone, {Variant(static_cast<int>(adLockUnspecified))})
            .prop("Filter", &Recordset::Filter, &Recordset::setFilter)
            .prop("Sort", &Recordset::Sort, &Recordset::setSort)
            .method("Find", &Recordset::Find,
                    {Variant(0), Variant(static_cast<int>(adSearchForward)), Variant::missing()})
            .defaultMember("Fields")
            .build();
    return table;
}

}  // namespace kx::ado
