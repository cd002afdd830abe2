// The ADO enumerations with their platform values. Callers pass, combine and compare these numbers (a
// cursor type of 3, options of 132, a field of type 202), so they must never change. They are plain
// integers, as VB sees them, so that values of two enumerations combine (adCmdStoredProc | adExecuteNoRecords).
#pragma once
#include <cstdint>

namespace kx::ado {

// DataTypeEnum
inline constexpr std::int32_t adEmpty = 0;
inline constexpr std::int32_t adSmallInt = 2;
inline constexpr std::int32_t adInteger = 3;
inline constexpr std::int32_t adSingle = 4;
inline constexpr std::int32_t adDouble = 5;
inline constexpr std::int32_t adCurrency = 6;
inline constexpr std::int32_t adDate = 7;
inline constexpr std::int32_t adBSTR = 8;
inline constexpr std::int32_t adIDispatch = 9;
inline constexpr std::int32_t adError = 10;
inline constexpr std::int32_t adBoolean = 11;
inline constexpr std::int32_t adVariant = 12;
inline constexpr std::int32_t adIUnknown = 13;
inline constexpr std::int32_t adDecimal = 14;
inline constexpr std::int32_t adTinyInt = 16;
inline constexpr std::int32_t adUnsignedTinyInt = 17;
inline constexpr std::int32_t adUnsignedSmallInt = 18;
inline constexpr std::int32_t adUnsignedInt = 19;
inline constexpr std::int32_t adBigInt = 20;
inline constexpr std::int32_t adUnsignedBigInt = 21;
inline constexpr std::int32_t adFileTime = 64;
inline constexpr std::int32_t adGUID = 72;
inline constexpr std::int32_t adBinary = 128;
inline constexpr std::int32_t adChar = 129;
inline constexpr std::int32_t adWChar = 130;
inline constexpr std::int32_t adNumeric = 131;
inline constexpr std::int32_t adUserDefined = 132;
inline constexpr std::int32_t adDBDate = 133;
inline constexpr std::int32_t adDBTime = 134;
inline constexpr std::int32_t adDBTimeStamp = 135;
inline constexpr std::int32_t adChapter = 136;
inline constexpr std::int32_t adPropVariant = 138;
inline constexpr std::int32_t adVarNumeric = 139;
inline constexpr std::int32_t adVarChar = 200;
inline constexpr std::int32_t adLongVarChar = 201;
inline constexpr std::int32_t adVarWChar = 202;
inline constexpr std::int32_t adLongVarWChar = 203;
inline constexpr std::int32_t adVarBinary = 204;
inline constexpr std::int32_t adLongVarBinary = 205;
inline constexpr std::int32_t adArray = 0x2000;

// FieldAttributeEnum
inline constexpr std::int32_t adFldUnspecified = -1;
inline constexpr std::int32_t adFldMayDefer = 0x2;
inline constexpr std::int32_t adFldUpdatable = 0x4;
inline constexpr std::int32_t adFldUnknownUpdatable = 0x8;
inline constexpr std::int32_t adFldFixed = 0x10;
inline constexpr std::int32_t adFldIsNullable = 0x20;
inline constexpr std::int32_t adFldMayBeNull = 0x40;
inline constexpr std::int32_t adFldLong = 0x80;
inline constexpr std::int32_t adFldRowID = 0x100;
inline constexpr std::int32_t adFldRowVersion = 0x200;
inline constexpr std::int32_t adFldCacheDeferred = 0x1000;
inline constexpr std::int32_t adFldKeyColumn = 0x8000;

// ParameterDirectionEnum
inline constexpr std::int32_t adParamUnknown = 0;
inline constexpr std::int32_t adParamInput = 1;
inline constexpr std::int32_t adParamOutput = 2;
inline constexpr std::int32_t adParamInputOutput = 3;
inline constexpr std::int32_t adParamReturnValue = 4;

// CommandTypeEnum
inline constexpr std::int32_t adCmdUnspecified = -1;
inline constexpr std::int32_t adCmdText = 1;
inline constexpr std::int32_t adCmdTable = 2;
inline constexpr std::int32_t adCmdStoredProc = 4;
inline constexpr std::int32_t adCmdUnknown = 8;
inline constexpr std::int32_t adCmdFile = 256;
inline constexpr std::int32_t adCmdTableDirect = 512;

// ExecuteOptionEnum
inline constexpr std::int32_t adOptionUnspecified = -1;
inline constexpr std::int32_t adAsyncExecute = 0x10;
inline constexpr std::int32_t adAsyncFetch = 0x20;
inline constexpr std::int32_t adAsyncFetchNonBlocking = 0x40;
inline constexpr std::int32_t adExecuteNoRecords = 0x80;
inline constexpr std::int32_t adExecuteStream = 0x400;
inline constexpr std::int32_t adExecuteRecord = 0x800;

// The bits of an Options argument that name a command type; the rest are execute options.
constexpr std::int32_t kCommandTypeBits =
    adCmdText | adCmdTable | adCmdStoredProc | adCmdUnknown | adCmdFile | adCmdTableDirect;

// CursorTypeEnum
inline constexpr std::int32_t adOpenUnspecified = -1;
inline constexpr std::int32_t adOpenForwardOnly = 0;
inline constexpr std::int32_t adOpenKeyset = 1;
inline constexpr std::int32_t adOpenDynamic = 2;
inline constexpr std::int32_t adOpenStatic = 3;

// LockTypeEnum
inline constexpr std::int32_t adLockUnspecified = -1;
inline constexpr std::int32_t adLockReadOnly = 1;
inline constexpr std::int32_t adLockPessimistic = 2;
inline constexpr std::int32_t adLockOptimistic = 3;
inline constexpr std::int32_t adLockBatchOptimistic = 4;

// CursorLocationEnum
inline constexpr std::int32_t adUseNone = 1;
inline constexpr std::int32_t adUseServer = 2;
inline constexpr std::int32_t adUseClient = 3;

// ObjectStateEnum
inline constexpr std::int32_t adStateClosed = 0;
inline constexpr std::int32_t adStateOpen = 1;
inline constexpr std::int32_t adStateConnecting = 2;
inline constexpr std::int32_t adStateExecuting = 4;
inline constexpr std::int32_t adStateFetching = 8;

// IsolationLevelEnum
inline constexpr std::int32_t adXactUnspecified = -1;
inline constexpr std::int32_t adXactChaos = 16;
inline constexpr std::int32_t adXactReadUncommitted = 256;
inline constexpr std::int32_t adXactBrowse = 256;
inline constexpr std::int32_t adXactReadCommitted = 4096;
inline constexpr std::int32_t adXactCursorStability = 4096;
inline constexpr std::int32_t adXactRepeatableRead = 65536;
inline constexpr std::int32_t adXactSerializable = 1048576;
inline constexpr std::int32_t adXactIsolated = 1048576;

// ConnectOptionEnum
inline constexpr std::int32_t adConnectUnspecified = -1;
inline constexpr std::int32_t adAsyncConnect = 16;

// SearchDirectionEnum
inline constexpr std::int32_t adSearchBackward = -1;
inline constexpr std::int32_t adSearchForward = 1;

// BookmarkEnum
inline constexpr std::int32_t adBookmarkCurrent = 0;
inline constexpr std::int32_t adBookmarkFirst = 1;
inline constexpr std::int32_t adBookmarkLast = 2;

// GetRowsOptionEnum
inline constexpr std::int32_t adGetRowsRest = -1;

// PositionEnum
inline constexpr std::int32_t adPosUnknown = -1;
inline constexpr std::int32_t adPosBOF = -2;
inline constexpr std::int32_t adPosEOF = -3;

// FilterGroupEnum
inline constexpr std::int32_t adFilterNone = 0;
inline constexpr std::int32_t adFilterPendingRecords = 1;
inline constexpr std::int32_t adFilterAffectedRecords = 2;
inline constexpr std::int32_t adFilterFetchedRecords = 3;
inline constexpr std::int32_t adFilterConflictingRecords = 5;

// EditModeEnum
inline constexpr std::int32_t adEditNone = 0;
inline constexpr std::int32_t adEditInProgress = 1;
inline constexpr std::int32_t adEditAdd = 2;
inline constexpr std::int32_t adEditDelete = 4;

// AffectEnum
inline constexpr std::int32_t adAffectCurrent = 1;
inline constexpr std::int32_t adAffectGroup = 2;
inline constexpr std::int32_t adAffectAll = 3;

// CursorOptionEnum
inline constexpr std::int32_t adHoldRecords = 0x100;
inline constexpr std::int32_t adMovePrevious = 0x200;
inline constexpr std::int32_t adAddNew = 0x1000400;
inline constexpr std::int32_t adDelete = 0x1000800;
inline constexpr std::int32_t adUpdate = 0x1008000;
inline constexpr std::int32_t adBookmark = 0x2000;
inline constexpr std::int32_t adApproxPosition = 0x4000;
inline constexpr std::int32_t adUpdateBatch = 0x10000;
inline constexpr std::int32_t adResync = 0x20000;
inline constexpr std::int32_t adNotify = 0x40000;
inline constexpr std::int32_t adFind = 0x80000;

// SchemaEnum: the schema rowsets Connection.OpenSchema answers.
inline constexpr std::int32_t adSchemaTables = 20;

}  // namespace kx::ado
