// The recordset's cursor: the view of the rows that the filter and the sort leave, the current
// position in it, moves, bookmarks, pages and Find.
#include <algorithm>
#include <cmath>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/RecordsetSupport.h"
#include "Platform/ado/RowStore.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

using namespace recordset;

// ---- position -----------------------------------------------------------------------------------

void Recordset::ensureOpen() const {
    if (!open_) raiseAdoError(adErrObjectClosed, kSource);
}

bool Recordset::isForwardOnly() const { return cursorType_ == adOpenForwardOnly; }

void Recordset::ensureScrollable() {
    if (isForwardOnly()) cannotScrollBackward();
}

void Recordset::rebuildView() {
    const std::vector<std::size_t> previous = std::move(view_);
    view_.clear();
    const RowStore& store = *store_;
    for (std::size_t i = 0; i < store.size(); ++i) {
        if (store.deleted(i)) continue;
        if (criteria_ && !criteria_->matches(store.values(i))) continue;
        if (filterByBookmarks_ &&
            std::find(filterBookmarks_.begin(), filterBookmarks_.end(), i) == filterBookmarks_.end())
            continue;
        view_.push_back(i);
    }
    if (!sortKeys_.empty()) {
        std::stable_sort(view_.begin(), view_.end(), [&](std::size_t a, std::size_t b) {
            for (const auto& [field, descending] : sortKeys_) {
                const int c = Criteria::compare(store.values(a)[field], store.values(b)[field]);
                if (c != 0) return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    viewVersion_ = store_->version();
    if (position_ < 0 || position_ >= static_cast<long>(previous.size())) {
        position_ = position_ < 0 ? -1 : static_cast<long>(view_.size());
        return;
    }
    // Stay on the same record; when it is gone, stand where it was, on a deleted record.
    std::vector<long> newPosition(store.size(), -1);
    for (std::size_t i = 0; i < view_.size(); ++i) newPosition[view_[i]] = static_cast<long>(i);
    for (auto i = static_cast<std::size_t>(position_); i < previous.size(); ++i) {
        if (newPosition[previous[i]] < 0) continue;
        onDeletedRecord_ = onDeletedRecord_ || i != static_cast<std::size_t>(position_);
        position_ = newPosition[previous[i]];
        return;
    }
    onDeletedRecord_ = true;
    position_ = static_cast<long>(view_.size());
}

void Recordset::syncView() {
    if (viewVersion_ != store_->version()) rebuildView();
}

long Recordset::viewSize() {
    syncView();
    return static_cast<long>(view_.size());
}

void Recordset::resetPosition() {
    position_ = view_.empty() ? -1 : 0;
    onDeletedRecord_ = false;
}

void Recordset::setPosition(long position) {
    const long size = static_cast<long>(view_.size());
    position_ = position < 0 ? -1 : std::min(position, size);
    onDeletedRecord_ = false;
}

bool Recordset::Bof() {
    ensureOpen();
    syncView();
    if (onDeletedRecord_) return false;
    return view_.empty() || position_ < 0;
}

bool Recordset::Eof() {
    if (isPlainRead()) return view_.empty() || position_ >= static_cast<long>(view_.size());
    ensureOpen();
    syncView();
    if (onDeletedRecord_) return false;
    return view_.empty() || position_ >= static_cast<long>(view_.size());
}

bool holdsNoRow(Recordset& rows) { return rows.Bof() && rows.Eof(); }
bool holdsNoRow(const std::shared_ptr<Recordset>& rows) { return !rows || holdsNoRow(*rows); }

void Recordset::ensureCurrent() {
    ensureOpen();
    syncView();
    if (onDeletedRecord_ || position_ < 0 || position_ >= static_cast<long>(view_.size()))
        raiseAdoError(adErrNoCurrentRecord, kSource);
}

std::size_t Recordset::currentBookmark() const { return view_[static_cast<std::size_t>(position_)]; }

void Recordset::MoveFirst() {
    ensureOpen();
    finishEdit();
    syncView();
    if (view_.empty() && !onDeletedRecord_) raiseAdoError(adErrNoCurrentRecord, kSource);
    setPosition(view_.empty() ? -1 : 0);
}

void Recordset::MoveLast() {
    ensureOpen();
    ensureScrollable();
    finishEdit();
    syncView();
    if (view_.empty() && !onDeletedRecord_) raiseAdoError(adErrNoCurrentRecord, kSource);
    setPosition(static_cast<long>(view_.size()) - 1);
}

void Recordset::MoveNext() {
    if (isPlainRead() && position_ >= 0 && position_ < static_cast<long>(view_.size())) {
        ++position_;
        return;
    }
    Move(1);
}

void Recordset::MovePrevious() { Move(-1); }

void Recordset::Move(std::int32_t count, const Variant& start) {
    ensureOpen();
    if (count < 0) ensureScrollable();
    finishEdit();
    syncView();
    long base = position_;
    if (given(start)) {
        const Variant s = start.deref();
        if (s.valueType() == vtI2 || s.valueType() == vtI4) {
            const auto which = vb::CLng(s);
            if (which == adBookmarkFirst) base = 0;
            else if (which == adBookmarkLast) base = static_cast<long>(view_.size()) - 1;
            else if (which != adBookmarkCurrent) raiseAdoError(adErrInvalidArgument, kSource);
        } else {
            setBookmark(s);
            base = position_;
        }
    } else if (onDeletedRecord_) {
        // Standing on a deleted record: the record after it already has its place.
        onDeletedRecord_ = false;
        if (count == 0) raiseAdoError(adErrNoCurrentRecord, kSource);
        setPosition(count > 0 ? base + count - 1 : base + count);
        return;
    } else {
        const bool bof = view_.empty() || position_ < 0;
        const bool eof = view_.empty() || position_ >= static_cast<long>(view_.size());
        if ((bof && eof) || (count == 0 && (bof || eof)) || (count < 0 && bof) || (count > 0 && eof))
            raiseAdoError(adErrNoCurrentRecord, kSource);
    }
    setPosition(base + count);
}

std::int32_t Recordset::AbsolutePosition() {
    ensureOpen();
    if (isForwardOnly() || cursorType_ == adOpenDynamic) raiseAdoError(adErrFeatureNotAvailable, kSource);
    syncView();
    if (view_.empty()) return adPosUnknown;
    if (position_ < 0) return adPosBOF;
    if (position_ >= static_cast<long>(view_.size())) return adPosEOF;
    return static_cast<std::int32_t>(position_ + 1);
}

void Recordset::setAbsolutePosition(std::int32_t position) {
    ensureOpen();
    if (isForwardOnly() || cursorType_ == adOpenDynamic) raiseAdoError(adErrFeatureNotAvailable, kSource);
    finishEdit();
    if (position < 1 || position > viewSize()) raiseAdoError(adErrInvalidArgument, kSource);
    setPosition(position - 1);
}

std::int32_t Recordset::RecordCount() {
    ensureOpen();
    if (isForwardOnly() || cursorType_ == adOpenDynamic) return -1;
    return static_cast<std::int32_t>(viewSize());
}

std::int32_t Recordset::PageCount() {
    const std::int32_t count = RecordCount();
    if (count < 0) return -1;
    return (count + pageSize_ - 1) / pageSize_;
}

std::int32_t Recordset::AbsolutePage() {
    const std::int32_t position = AbsolutePosition();
    if (position < 0) return position;
    return (position - 1) / pageSize_ + 1;
}

void Recordset::setAbsolutePage(std::int32_t page) {
    if (page < 1 || page > PageCount()) raiseAdoError(adErrInvalidArgument, kSource);
    setAbsolutePosition((page - 1) * pageSize_ + 1);
}

Variant Recordset::Bookmark() {
    if (isForwardOnly()) raiseAdoError(adErrFeatureNotAvailable, kSource);
    ensureCurrent();
    return Variant(static_cast<double>(currentBookmark() + 1));
}

void Recordset::setBookmark(const Variant& bookmark) {
    ensureOpen();
    if (isForwardOnly()) raiseAdoError(adErrFeatureNotAvailable, kSource);
    finishEdit();
    syncView();
    double value = 0;
    try {
        value = vb::CDbl(bookmark);
    } catch (const ComError&) {
        raiseAdoError(adErrInvalidArgument, kSource);
    }
    for (std::size_t i = 0; i < view_.size(); ++i) {
        if (static_cast<double>(view_[i] + 1) == value) {
            setPosition(static_cast<long>(i));
            return;
        }
    }
    raiseAdoError(adErrInvalidArgument, kSource);
}

bool Recordset::Supports(std::int32_t options) {
    std::int32_t supported = 0;
    if (open_ && !isForwardOnly()) supported |= adHoldRecords | adMovePrevious | adBookmark | adApproxPosition | adFind;
    if (open_ && isForwardOnly()) supported |= adFind;
    if (open_ && lockType_ != adLockReadOnly && (fabricated_ || !connection_))
        supported |= adAddNew | adDelete | adUpdate | adUpdateBatch;
    return (supported & options) == options;
}

// ---- filter, sort and find ------------------------------------------------------------------------

void Recordset::setFilter(const Variant& filter) {
    ensureOpen();
    if (isForwardOnly()) raiseAdoError(adErrFeatureNotAvailable, kSource);
    finishEdit();
    const Variant f = filter.deref();
    std::optional<Criteria> criteria;
    std::vector<std::size_t> bookmarks;
    bool byBookmarks = false;
    if (f.isString()) {
        if (!vb::Trim(f.rawString()).empty()) criteria = Criteria::parse(f.rawString(), *store_, false);
    } else if (f.isArray()) {
        byBookmarks = true;
        for (const Variant& b : f.array().elements()) bookmarks.push_back(static_cast<std::size_t>(vb::CDbl(b)) - 1);
    } else {
        switch (vb::CLng(f)) {
            case adFilterNone:
            case adFilterFetchedRecords: break;
            case adFilterPendingRecords:
                byBookmarks = true;
                for (std::size_t i = 0; i < store_->size(); ++i)
                    if (store_->status(i) == adRecNew || store_->status(i) == adRecModified) bookmarks.push_back(i);
                break;
            case adFilterAffectedRecords:
                byBookmarks = true;
                bookmarks = affected_;
                break;
            case adFilterConflictingRecords: byBookmarks = true; break;
            default: raiseAdoError(adErrInvalidArgument, kSource);
        }
    }
    criteria_ = std::move(criteria);
    filterBookmarks_ = std::move(bookmarks);
    filterByBookmarks_ = byBookmarks;
    filter_ = f.isString() && vb::Trim(f.rawString()).empty() ? Variant(0) : f;
    rebuildView();
    resetPosition();
}

void Recordset::setSort(const std::string& sort) {
    ensureOpen();
    if (cursorLocation_ != adUseClient) raiseAdoError(adErrFeatureNotAvailable, kSource);
    finishEdit();
    std::vector<std::pair<std::size_t, bool>> keys;
    for (const std::string& part : vb::Split(sort, ",")) {
        std::string key = vb::Trim(part);
        if (key.empty()) continue;
        bool descending = false;
        const std::string upper = vb::UCase(key);
        if (upper.size() > 5 && upper.ends_with(" DESC")) {
            descending = true;
            key = vb::Trim(key.substr(0, key.size() - 5));
        } else if (upper.size() > 4 && upper.ends_with(" ASC")) {
            key = vb::Trim(key.substr(0, key.size() - 4));
        }
        if (key.size() >= 2 && key.front() == '[' && key.back() == ']') key = key.substr(1, key.size() - 2);
        keys.emplace_back(fieldIndex(Variant(key)), descending);
    }
    sortKeys_ = std::move(keys);
    sort_ = sort;
    rebuildView();
    resetPosition();
}

void Recordset::Find(const std::string& criteria, std::int32_t skipRecords, std::int32_t searchDirection,
                     const Variant& start) {
    ensureOpen();
    if (searchDirection != adSearchForward && searchDirection != adSearchBackward)
        raiseAdoError(adErrInvalidArgument, kSource);
    if (searchDirection == adSearchBackward) ensureScrollable();
    finishEdit();
    const Criteria condition = Criteria::parse(criteria, *store_, true);
    if (given(start)) Move(0, start);
    syncView();
    const long size = static_cast<long>(view_.size());
    const long step = searchDirection == adSearchForward ? 1 : -1;
    long at = (onDeletedRecord_ && step > 0 ? position_ - 1 : position_) + step * skipRecords;
    onDeletedRecord_ = false;
    for (; at >= 0 && at < size; at += step) {
        if (condition.matches(store_->values(view_[static_cast<std::size_t>(at)]))) {
            setPosition(at);
            return;
        }
    }
    setPosition(step > 0 ? size : -1);
}

}  // namespace kx::ado
