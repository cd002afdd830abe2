// The interfaces of the ERP gateway's type library ERPImpl02, which lives outside this system: the
// gateway loads an ERP implementation and reaches everything through these. ErpAssist03 (errors, data
// fields, data objects) and BaseErpImpl03 (the default implementation) implement them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/com/Object.h"
#include "Platform/com/Variant.h"

namespace kx {

// The data operations a gateway asks of DataFromERP.
enum ERPFunction : std::int32_t { erpAddObject = 0, erpDeleteObject = 1, erpUpdateObject = 2 };
// The kind of an implementation: 1 is the default one, for installations without an ERP of their own.
enum ERPImplementationType : std::int32_t { erpDefaultImplementation = 1 };

// One error of the ERP integration: a number, where it happened, a text by number with "&1", "&2" ...
// places and the values that fill them.
class IERPError : public virtual Object {
public:
    virtual std::string ObjectName() const = 0;
    virtual void setObjectName(const std::string& value) = 0;
    virtual std::string ObjectMethod() const = 0;
    virtual void setObjectMethod(const std::string& value) = 0;
    virtual std::int32_t ErrorNumber() const = 0;
    virtual void setErrorNumber(std::int32_t p_lErrorNumber) = 0;
    // The text with its places filled.
    virtual Variant ErrorDescription() const = 0;
    // A string is the text; a number becomes the error number and loads its text.
    virtual void setErrorDescription(const Variant& p_vErrorDescription) = 0;
    // An array of values for the places "&1", "&2" ...
    virtual void SetParms(const Variant& p_vMsgParms) = 0;
    // "Object!Method Error <number>: <text>".
    virtual std::string FormattedMessage() const = 0;
};

// One column of a table: set once (Name, DataType, Attributes), set often (IsKey, Value).
class IERPDataField : public virtual Object {
public:
    virtual std::int16_t Attributes() const = 0;
    virtual void setAttributes(std::int16_t p_nAttributes) = 0;
    virtual std::string Name() const = 0;
    virtual void setName(const std::string& p_sName) = 0;
    virtual std::int16_t DataType() const = 0;
    virtual void setDataType(std::int16_t p_nDataType) = 0;
    virtual Variant Value() const = 0;
    virtual void setValue(const Variant& p_vValue) = 0;
    virtual bool IsKey() const = 0;
    virtual void setIsKey(bool p_bIsKey) = 0;
};

// The columns of one table, in the table's order.
class IERPDataFields : public virtual Object {
public:
    virtual std::string msERPDataObject() const = 0;
    virtual void setMsERPDataObject(const std::string& p_sERPDataObject) = 0;
    virtual std::int16_t Count() const = 0;
    // A position from 1 or a column name in any case; null when there is none.
    virtual std::shared_ptr<IERPDataField> Item(const Variant& p_vIndex) const = 0;
    virtual bool Refresh() = 0;
};

// One table: find, add, update and delete single rows, and walk the rows that match given values.
class IERPDataObject : public virtual Object {
public:
    virtual bool AddObject() = 0;
    virtual bool OpenCollection() = 0;
    virtual bool CloseCollection() = 0;
    virtual bool DeleteObject() = 0;
    virtual std::shared_ptr<IERPDataFields> FindObject() = 0;
    virtual std::shared_ptr<IERPDataFields> NextObject() = 0;
    virtual std::shared_ptr<IERPDataFields> PrevObject() = 0;
    virtual bool EOF_() const = 0;
    virtual bool BOF() const = 0;
    virtual std::shared_ptr<IERPDataFields> DataFields() = 0;
    virtual std::string Name() const = 0;
    virtual void setName(const std::string& value) = 0;
    virtual bool UpdateObject() = 0;
};

// The tables of the product's database.
class IERPDataObjects : public virtual Object {
public:
    // A position from 1 or a table name in any case; null when there is none.
    virtual std::shared_ptr<IERPDataObject> Item(const Variant& p_vIndex) const = 0;
    virtual std::int16_t Count() const = 0;
    virtual bool Refresh() = 0;
};

// Applies the data operations a gateway passes in; outcomes are reported through the handlers a
// listener sets (the events of the gateway's type library).
class IERPDataSynch : public virtual Object {
public:
    struct Events {
        std::function<void(std::int16_t function, const ObjectPtr& object)> ObjectReceived;
        std::function<void(std::int16_t function, const ObjectPtr& object)> ObjectSent;
        std::function<void(const std::shared_ptr<IERPError>& error)> ERPSynchError;
    };
    virtual bool DataToERP(std::int32_t& p_nFunction, ObjectPtr& p_oObject) = 0;
    virtual bool RequestERPData() = 0;
    virtual bool DataFromERP(std::int32_t& p_nFunction, ObjectPtr& p_oObject) = 0;
    // The listener's handlers; an empty handler hears nothing.
    virtual void setEvents(Events events) = 0;
};

// The requisition and order gateway of an ERP.
class IERPGIC : public virtual Object {
public:
    struct Events {
        std::function<void(const std::shared_ptr<IERPError>& error)> ERPGICError;
    };
    virtual bool ValidateRequisition(ObjectPtr& p_oObject) = 0;
    virtual bool GetRequisition(ObjectPtr& p_oObject) = 0;
    virtual bool GetRequisitionStatus(ObjectPtr& p_oObject) = 0;
    virtual bool PutRequisition(ObjectPtr& ERPSubmitReq) = 0;
    virtual bool GetPO(ObjectPtr& p_oObject) = 0;
    virtual bool GetPOStatus(ObjectPtr& p_oObject) = 0;
    virtual bool PutPO(ObjectPtr& p_oObject) = 0;
    virtual bool PutRequest(ObjectPtr& p_oObject, std::string& sRequest, Variant& p_vParms) = 0;
    virtual std::string Userid() const = 0;
    virtual void setUserid(const std::string& p_sUserid) = 0;
    virtual bool LoginRequired() const = 0;
    virtual void setPassword(const std::string& p_sPassword) = 0;
    virtual bool Login() = 0;
    virtual bool Logoff() = 0;
    virtual std::int32_t Provider() const = 0;
    virtual void setEvents(Events events) = 0;
};

// The root object of an ERP implementation.
class IERPImpl : public virtual Object {
public:
    virtual bool Debug() const = 0;
    virtual void setDebug(bool p_bDebug) = 0;
    virtual std::shared_ptr<IERPGIC> GIC() = 0;
    virtual std::shared_ptr<IERPDataObjects> DataObjects() = 0;
    virtual std::shared_ptr<IERPDataSynch> DataSynch() = 0;
    virtual std::shared_ptr<IERPError> LastError() const = 0;
    virtual void LogMsg(const std::string& p_sMsg) = 0;
    virtual std::int32_t ImplementationType() const = 0;
};

}  // namespace kx
