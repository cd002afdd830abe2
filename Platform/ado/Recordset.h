// ADODB.Recordset: rows materialised when opened (from a command, from SQL text on a connection or a
// connection string, or fabricated after Fields.Append with no source), so a recordset stays readable
// whatever its connection does next. Navigation, RecordCount, paging, Filter, Sort, Find, GetRows,
// Clone and NextRecordset follow ADO's documented rules and error numbers.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Criteria.h"
#include "Platform/ado/ResultSet.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"

namespace kx::ado {

class Command;
class Connection;
class Field;
class Fields;
class RowStore;

class Recordset : public virtual Object {
public:
    Recordset();
    ~Recordset() override;

    // Source: a Command, SQL text, a table name or a procedure name (by Options), or nothing for a
    // fabricated recordset. ActiveConnection: a Connection or a connection string.
    void Open(const Variant& source = Variant::missing(), const Variant& activeConnection = Variant::missing(),
              std::int32_t cursorType = adOpenUnspecified, std::int32_t lockType = adLockUnspecified,
              std::int32_t options = adCmdUnspecified);
    void Close();
    std::int32_t State() const { return open_ ? adStateOpen : adStateClosed; }

    std::int32_t CursorType() const { return cursorType_; }
    void setCursorType(std::int32_t type);
    std::int32_t LockType() const { return lockType_; }
    void setLockType(std::int32_t type);
    std::int32_t CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(std::int32_t location);
    std::int32_t MaxRecords() const { return maxRecords_; }
    void setMaxRecords(std::int32_t count);
    std::int32_t CacheSize() const { return cacheSize_; }
    void setCacheSize(std::int32_t size);
    Variant ActiveConnection() const;
    void setActiveConnection(const Variant& connection);
    Variant ActiveCommand() const;
    std::string Source() const { return source_; }

    bool Bof();
    bool Eof();
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(std::int32_t count, const Variant& start = Variant::missing());
    std::int32_t AbsolutePosition();
    void setAbsolutePosition(std::int32_t position);
    std::int32_t RecordCount();
    std::int32_t PageSize() const { return pageSize_; }
    void setPageSize(std::int32_t size);
    std::int32_t PageCount();
    std::int32_t AbsolutePage();
    void setAbsolutePage(std::int32_t page);
    Variant Bookmark();
    void setBookmark(const Variant& bookmark);
    bool Supports(std::int32_t options);
    std::int32_t EditMode() const { return editMode_; }

    std::shared_ptr<kx::ado::Fields> Fields();
    // The current record's value of a field, by name or ordinal (ADO's Collect).
    Variant Collect(const Variant& index);
    void setCollect(const Variant& index, const Variant& value);

    void AddNew(const Variant& fieldList = Variant::missing(), const Variant& values = Variant::missing());
    void Update(const Variant& fieldList = Variant::missing(), const Variant& values = Variant::missing());
    void CancelUpdate();
    void Delete(std::int32_t affectRecords = adAffectCurrent);

    // [field][row], from the current record on; the record after the last one read becomes current.
    Variant GetRows(std::int32_t rows = adGetRowsRest, const Variant& start = Variant::missing(),
                    const Variant& fields = Variant::missing());
    // The next result of the command; Nothing when there is none. This recordset is closed.
    std::shared_ptr<Recordset> NextRecordset(Variant& recordsAffected);
    std::shared_ptr<Recordset> Clone(std::int32_t lockType = adLockUnspecified);
    Variant Filter() const { return filter_; }
    void setFilter(const Variant& filter);
    std::string Sort() const { return sort_; }
    void setSort(const std::string& sort);
    void Find(const std::string& criteria, std::int32_t skipRecords = 0, std::int32_t searchDirection = adSearchForward,
              const Variant& start = Variant::missing());

    const DispatchTable& dispatchTable() const override;
    VariantList enumerate() override;

    // Opens on a command's results: the first becomes this recordset (closed when it is not a row set),
    // the rest wait for NextRecordset.
    void openResults(std::vector<ResultSet> results, std::shared_ptr<Connection> connection,
                     std::shared_ptr<Command> command, std::int32_t cursorType, std::int32_t lockType);
    // Closes the recordset because its connection closed.
    void connectionClosed();

    // Used by Field and Fields.
    std::size_t fieldCount() const;
    const FieldInfo& fieldInfo(std::size_t index) const;
    std::size_t fieldIndex(const Variant& nameOrOrdinal) const;  // 3265 when absent
    std::size_t fieldIndexByName(std::string_view name) const;   // the same for a name
    Variant fieldValue(std::size_t index);
    // The same value where the recordset holds it, for a reader that copies only what it keeps; good
    // until the recordset moves, changes or goes.
    const Variant& heldValue(std::size_t index);
    void setFieldValue(std::size_t index, const Variant& value);
    void appendField(FieldInfo field);    // only while closed and unconnected
    void deleteField(std::size_t index);  // only while closed
    void setFieldPrecision(std::size_t index, std::uint8_t precision, bool scale);
    std::shared_ptr<Field> field(std::size_t index);

private:
    Variant fieldsOrField(const Variant& index);
    void openSource(const Variant& source, const Variant& activeConnection, std::int32_t options);
    void openFabricated();
    void ensureOpen() const;
    void ensureScrollable();
    void ensureUpdatable();
    void ensureCurrent();
    void finishEdit();
    void syncView();
    void rebuildView();
    void setPosition(long position);
    long viewSize();
    std::size_t currentBookmark() const;
    std::span<Variant> currentValues();
    bool isForwardOnly() const;
    bool isPlainRead() const;
    void resetPosition();

    std::shared_ptr<RowStore> store_;
    // Fields and Field objects hold their recordset, so one that an expression holds stays valid
    // ("rs.Fields(0).Value" on a recordset nothing else holds); the recordset keeps them weakly.
    std::vector<std::weak_ptr<Field>> fieldObjects_;
    std::weak_ptr<kx::ado::Fields> fieldsObject_;
    bool open_ = false;
    bool fabricated_ = false;
    std::int32_t cursorType_ = adOpenForwardOnly;
    std::int32_t lockType_ = adLockReadOnly;
    std::int32_t cursorLocation_ = adUseServer;
    bool cursorLocationSet_ = false;
    std::int32_t maxRecords_ = 0;
    std::int32_t cacheSize_ = 1;
    std::int32_t pageSize_ = 10;
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<Command> command_;
    std::string source_;
    std::optional<std::vector<ResultSet>> pending_;  // none: NextRecordset has nothing to move on to

    // The records this recordset shows (bookmarks, in order) and where it stands among them:
    // -1 before the first (BOF), view size after the last (EOF).
    std::vector<std::size_t> view_;
    std::uint64_t viewVersion_ = 0;
    long position_ = -1;
    bool onDeletedRecord_ = false;  // the current record was deleted and no move has happened since
    Variant filter_ = Variant(0);
    std::optional<Criteria> criteria_;
    std::vector<std::size_t> filterBookmarks_;
    bool filterByBookmarks_ = false;
    std::string sort_;
    std::vector<std::pair<std::size_t, bool>> sortKeys_;  // field, descending
    std::vector<std::size_t> affected_;

    std::int32_t editMode_ = adEditNone;
    Row editValues_;
    std::optional<std::size_t> positionBeforeAdd_;
};

//! Whether a recordset holds no row: BOF and EOF at once, ADO's own test (a recordset read to its end is
//! at EOF only, and still holds its rows). The shared form counts a missing recordset as one without rows.
bool holdsNoRow(Recordset& rows);
bool holdsNoRow(const std::shared_ptr<Recordset>& rows);

}  // namespace kx::ado
