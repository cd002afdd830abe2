// The interfaces of the utility library KxUtility03: the error objects, the session that every
// operation receives, and the stored-procedure executors. Other components include only this.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"

namespace kx {

namespace ado {
class Recordset;
}

class IKxError;

// What every class that follows the class frame shows: its library's title and its error object.
class IKxFrame : public virtual Object {
public:
    virtual std::string DLLName() const = 0;
    // The same object for the object's whole life; it keeps the last failure until the next one.
    virtual std::shared_ptr<IKxError> Error() const = 0;
};

// The outcome of a frame class's last operation, for the classes that report one.
class IKxOutcome : public virtual Object {
public:
    virtual bool Success() const = 0;
};

// What every record class shares: its properties by name and its dirty flag.
class IRecord : public virtual IKxFrame, public virtual IKxOutcome {
public:
    // A property's value; 438 for a name the class does not have.
    virtual Variant Property(const std::string& name) = 0;
    // Writes a property (converted to its type); sets IsDirty when the value changes.
    virtual void LetProperty(const std::string& name, const Variant& value) = 0;
    virtual bool IsDirty() const = 0;
};
KX_REGISTER_INTERFACE(IRecord);

// The signed-in user's session, passed first to nearly every operation of the system.
class IKxSession : public virtual IKxFrame {
public:
    virtual std::string BorgCurrencyCode() const = 0;
    virtual std::int32_t BorgID() const = 0;
    virtual void setBorgID(std::int32_t value) = 0;
    virtual std::string BorgName() const = 0;
    // The tenant database's connection string, fetched for EBOID when none is held yet.
    virtual std::string ConnectionString() = 0;
    virtual void setConnectionString(const std::string& value) = 0;
    virtual std::string CountryCode() const = 0;
    virtual void setCountryCode(const std::string& value) = 0;
    virtual std::int32_t EBOID() const = 0;
    virtual void setEBOID(std::int32_t value) = 0;
    virtual bool IsObjectValid() const = 0;
    virtual std::string LanguageCode() const = 0;
    virtual void setLanguageCode(const std::string& value) = 0;
    virtual std::int32_t LocaleID() const = 0;
    virtual void setLocaleID(std::int32_t value) = 0;
    virtual std::string SessionGUID() const = 0;
    virtual void setSessionGUID(const std::string& value) = 0;
    virtual std::int32_t UserID() const = 0;
    virtual void setUserID(std::int32_t value) = 0;
    virtual std::string UserName() const = 0;
    virtual std::int32_t UserTimeZoneID() const = 0;
    virtual bool GetCurrentSession(const std::string& p_SessionGUID, std::int32_t p_EBOID, std::int32_t p_BorgID,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool EndCurrentSession(const std::string& p_SessionGUID, std::int32_t p_EBOID,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool EstablishNewSession(std::int32_t p_SysUserID, std::int32_t p_EBOID,
                                     const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IKxSession);

// Reads the initialization files of the Windows directory; the default connection string is its
// answer for the application "ORDAVIA".
class IDataSource : public virtual IKxFrame {
public:
    // The connection string of an application from section "DataSource" of "KxINFO03.INI"; empty
    // text after a failure, which Error then describes.
    virtual std::string GetIniDsn(const std::shared_ptr<IKxSession>& p_Session, const std::string& pstrApplication,
                                  const Variant& p_CustomData = Variant::missing()) = 0;
    // The default connection string with ";DATABASE=" and the name of the database it reaches.
    virtual std::string GetConnectionString(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) = 0;
    // A key of a file directly in the Windows directory; empty text for a missing key.
    virtual std::string GetIniInfo(const std::shared_ptr<IKxSession>& p_Session, const std::string& strIniFile,
                                   const std::string& strSection, const std::string& strKey,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    // The Windows directory, ending in a separator.
    virtual std::string GetWindowsDir(const Variant& p_CustomData = Variant::missing()) = 0;
    // A private-profile value as the platform reads it (254 characters at most, trailing blanks removed).
    virtual std::string ReadIniFile(const std::string& strIniFile, const std::string& strSection,
                                    const std::string& strKey, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IDataSource);

// "KxUtility03.Utils": whether a directory can be entered, the library's version, and the database
// server's current time in universal time.
class IUtils : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool FilePathExists(const std::string& strPathName, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::string GetVersion(const Variant& p_CustomData = Variant::missing()) = 0;
    // The zero date after a failure, which Error then describes.
    virtual Date UniversalTime(const std::shared_ptr<IKxSession>& p_Session,
                               const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IUtils);

// "KxUtility03.AppIni": rows of the configuration table (application, section, name, value,
// description). GetData loads one row into the properties; the lists return recordsets.
class IAppIni : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::string AppName() const = 0;
    virtual void setAppName(const std::string& value) = 0;
    virtual std::string Description() const = 0;
    virtual void setDescription(const std::string& value) = 0;
    // A row property was changed by a write since the last operation.
    virtual bool IsDirty() const = 0;
    virtual std::string Name() const = 0;
    virtual void setName(const std::string& value) = 0;
    virtual std::string Section() const = 0;
    virtual void setSection(const std::string& value) = 0;
    virtual std::string Value() const = 0;
    virtual void setValue(const std::string& value) = 0;
    virtual std::shared_ptr<ado::Recordset> GetApplication(const std::shared_ptr<IKxSession>& p_Session,
                                                           const std::string& p_AppName,
                                                           const Variant& p_CustomData = Variant::missing()) = 0;
    // The key in the order name, section, application; an empty part keeps the property's value.
    // True: loaded. False with Success True: no such row (message 11801 in Error). False with
    // Success False: the read failed.
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_Name = "",
                         const std::string& p_Section = "", const std::string& p_AppName = "",
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetSection(const std::shared_ptr<IKxSession>& p_Session,
                                                       const std::string& p_AppName, const std::string& p_Section,
                                                       const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IAppIni);

// "KxUtility03.NTLog": writes one entry to the application event log. No Error, no Success.
class INTLog : public virtual Object {
public:
    virtual std::string DLLName() const = 0;
    virtual std::string Message() const = 0;
    virtual void setMessage(const std::string& value) = 0;
    // 1 error, 2 warning, 4 information.
    virtual std::int16_t NTLogErrType() const = 0;
    virtual void setNTLogErrType(std::int16_t value) = 0;
    // Dates Message and writes it; False when the entry cannot be written. Never raises.
    virtual bool WriteError() = 0;
};
KX_REGISTER_INTERFACE(INTLog);

// "KxUtility03.RSUtil": copies a recordset, from its current row on, into a new disconnected one.
class IRSUtil : public virtual IKxFrame {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual std::int32_t RSCursorType() const = 0;
    virtual void setRSCursorType(std::int32_t value) = 0;
    // No object after a failure, which Error then describes.
    virtual std::shared_ptr<ado::Recordset> CopyRecordset(const std::shared_ptr<IKxSession>& p_Session,
                                                          const std::shared_ptr<ado::Recordset>& p_rs,
                                                          const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IRSUtil);

// "KxUtility03.UserGUID": new GUIDs as 36 upper-case characters without braces.
class IUserGUID : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::string Create(const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IUserGUID);

// One error: number, text and where it arose; also the road to message texts in the user's language.
class IKxError : public virtual Object {
public:
    // The low 16 bits of Number: the message number of the system's own errors.
    virtual std::int32_t BasicNumber() const = 0;
    virtual std::string Description() const = 0;
    virtual void setDescription(const std::string& value) = 0;
    virtual std::string DLLName() const = 0;
    virtual std::int32_t ErrorType() const = 0;
    virtual void setErrorType(std::int32_t value) = 0;
    virtual std::string Location() const = 0;
    virtual void setLocation(const std::string& value) = 0;
    virtual std::int32_t Number() const = 0;
    virtual void setNumber(std::int32_t value) = 0;
    // Message p_ErrorID in the session's language ("@1", "@2" ... filled from p_Args), falling back
    // to the base language server and to p_DefaultString. Never raises.
    virtual std::string GetErrorMsg(const std::shared_ptr<IKxSession>& p_Session, std::int16_t p_ErrorID,
                                    const std::string& p_DefaultString, const ParamArray& p_Args = {}) = 0;
    // The same over the language servers named p_ProgidPrefix ("KxLang" for page texts).
    virtual std::string GetOptionErrorMsg(const std::shared_ptr<IKxSession>& p_Session, std::int16_t p_ErrorID,
                                          const std::string& p_DefaultString, const std::string& p_ProgidPrefix,
                                          const ParamArray& p_Args = {}) = 0;
};
KX_REGISTER_INTERFACE(IKxError);

// Several errors gathered in order, each optionally under a key (compared without regard to case).
class IKxErrors : public virtual Object {
public:
    virtual std::int32_t Count() const = 0;
    virtual std::string DLLName() const = 0;
    // The errors held, in order, as an array that For Each walks.
    virtual Variant NewEnum() const = 0;
    virtual std::shared_ptr<IKxSession> Session() const = 0;
    // Chooses the language server that Add2 takes its texts from.
    virtual void setSession(const std::shared_ptr<IKxSession>& p_Value) = 0;
    // p_Number is a message number (16-bit): it becomes the new error's Number as it is.
    virtual std::shared_ptr<IKxError> Add(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_Number,
                                          const std::string& p_Location, const std::string& p_Description,
                                          std::int32_t p_ErrorType, const std::string& sKey,
                                          const ParamArray& p_Args = {}) = 0;
    virtual std::shared_ptr<IKxError> Add2(std::int32_t p_Number, const std::string& p_Location,
                                           const std::string& p_Description, std::int32_t p_ErrorType,
                                           const std::string& sKey, const ParamArray& p_Args = {}) = 0;
    // By position (from 1) or by key.
    virtual std::shared_ptr<IKxError> Item(const Variant& vntIndexKey) const = 0;
    virtual void Remove(const Variant& vntIndexKey) = 0;
    virtual void RemoveAll() = 0;
};
KX_REGISTER_INTERFACE(IKxErrors);

}  // namespace kx

namespace kx {

// What the three stored-procedure executors share. Their calls never raise: a call reports failure
// through its result, Success False, NoRows True and Error. Stored procedures get their values
// p_IDs as positional parameters "@P0", "@P1", ...; a value that refers to a caller's variable is
// read through it, and the output calls write back through it.
class IKxExecutor : public virtual IKxFrame, public virtual IKxOutcome {
public:
    // The connection string set, or while none is set the system's default one (raised when missing).
    virtual std::string ConnString() = 0;
    // Also notes whether the string names an Oracle 8 data source, which changes how values are sent.
    virtual void setConnString(const std::string& value) = 0;
    virtual std::shared_ptr<IKxSession> Session() const = 0;
    // Keeps the session and takes its connection string (the Oracle 8 note stays as it was).
    virtual void setSession(const std::shared_ptr<IKxSession>& value) = 0;
    virtual std::int32_t TimeOut() const = 0;
    virtual void setTimeOut(std::int32_t seconds) = 0;
    // True when the last call found no row, and after every failure.
    virtual bool NoRows() const = 0;
    // The ADO parameter type for a value's type; 0 for a type without one.
    virtual std::int32_t VarTypeToAdo(const Variant& p_Value, const Variant& p_CustomData = Variant::missing()) = 0;

    virtual bool SqlExecSp(const std::string& p_SpName, const ParamArray& p_IDs) = 0;
    // Column 0 of the first row, as a 32-bit integer (Null gives 0), into p_IdentityCol.
    virtual bool SqlExecSpID(const std::string& p_SpName, std::int32_t& p_IdentityCol, const ParamArray& p_IDs) = 0;
    // The first row's columns into the elements of the caller's array of Variants.
    virtual bool SqlExecSpIDs(const std::string& p_SpName, Variant& p_IdentityCols, const ParamArray& p_IDs) = 0;
    // The last value is sent as an input-output parameter and receives the procedure's value.
    virtual bool SqlExecSpOut(const std::string& p_SpName, ParamArray& p_IDs) = 0;
    // The first result set with its rows, or no object when it is empty or the call failed.
    virtual std::shared_ptr<ado::Recordset> SqlExecSpRs(const std::string& p_SpName, const ParamArray& p_IDs) = 0;
    virtual std::shared_ptr<ado::Recordset> SqlExecStringRs(const std::string& p_CmdString,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
};

// The cursor settings of the executors that have them (ADO's CursorLocation, CursorType, LockType
// and the options of the recordsets they open).
class IKxCursorSettings : public virtual Object {
public:
    virtual std::int32_t CommandType() const = 0;
    virtual void setCommandType(std::int32_t value) = 0;
    virtual std::int32_t CursorLocation() const = 0;
    virtual void setCursorLocation(std::int32_t value) = 0;
    virtual std::int32_t CursorType() const = 0;
    virtual void setCursorType(std::int32_t value) = 0;
    virtual std::int32_t LockType() const = 0;
    virtual void setLockType(std::int32_t value) = 0;
    virtual void SetCursor(std::int32_t p_CursorLocation, std::int32_t p_CursorType, std::int32_t p_LockType,
                           std::int32_t p_CommandType, const Variant& p_CustomData = Variant::missing()) = 0;
    // Server cursor, forward-only, read-only, stored procedure (2, 0, 1, 4).
    virtual void SetCursorForward() = 0;
    // Client cursor, static, read-only, stored procedure (3, 3, 1, 4).
    virtual void SetCursorStatic() = 0;
};

// The executors that open a connection of their own for every call, optionally inside a
// transaction of that connection.
class IKxPerCallExecutor : public virtual IKxExecutor {
public:
    virtual bool Clear() = 0;
    virtual bool EnableTransAction() const = 0;
    virtual void setEnableTransAction(bool value) = 0;
    virtual Variant MultiNoRows() const = 0;
    virtual Variant ReturnValue() const = 0;
    // Every row of the first result set as a [column, row] array, or Nothing when there is none.
    virtual Variant SqlExecGetRows(const std::string& p_SpName, const ParamArray& p_IDs) = 0;
};

// "KxUtility03.CDataAccess": the executor most components use.
class ICDataAccess : public virtual IKxPerCallExecutor, public virtual IKxCursorSettings {
public:
    // The last p_OutParameters values are input-output parameters written back after the call.
    virtual bool SqlExecSpOuts(const std::string& p_SpName, std::int32_t p_OutParameters, ParamArray& p_IDs) = 0;
    virtual bool SqlExecString(const std::string& p_CmdString, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ICDataAccess);

// "KxUtility03.CursorDataAccess": results always as client-side, static, read-only recordsets.
class ICursorDataAccess : public virtual IKxPerCallExecutor {};
KX_REGISTER_INTERFACE(ICursorDataAccess);

// "KxUtility03.MDataAccess": one kept connection and command from ConnectionOpen on, with explicit
// transactions that several operations join by sharing the object. A call that finds parameters on
// the kept command refills them by position when it names the same procedure again.
class IMDataAccess : public virtual IKxExecutor, public virtual IKxCursorSettings {
public:
    virtual std::int32_t IsolationLevel() const = 0;
    virtual void setIsolationLevel(std::int32_t value) = 0;
    virtual bool Prepared() const = 0;
    virtual void setPrepared(bool value) = 0;
    // Errors of the three transaction members are ignored: a failure path may roll back in any state.
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool ConnectionClose(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool ConnectionOpen(const std::string& p_ConnectionString = "",
                                const Variant& p_CustomData = Variant::missing()) = 0;
    virtual void ParameterAdd(const std::string& ParamName, const Variant& ParamValue,
                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool ParametersDelete() = 0;
    virtual bool SetError(const std::string& p_Module, const std::string& p_Number, const std::string& p_Description,
                          const std::string& p_Source, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool SqlExecSpOuts(const std::string& p_SpName, std::int32_t p_OutParameters, ParamArray& p_IDs) = 0;
    virtual bool SqlExecString(const std::string& p_CmdString, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IMDataAccess);

}  // namespace kx
