// The reference classes of the common library KxCom03: read-only views of the code and status tables
// (cost objects, cost centres, currencies, locales, time zones, units, statuses, tolerances, payment
// terms and types, ship and dispatch methods). Every one holds at most one row, loads it by its key
// with GetData, lists the table with GetList, and reports through Success and Error; none raises.
//
// The row's columns are properties by name (IRecord's Property / LetProperty, and the same names
// through dispatch): each class's field table is the one place that names them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/References/KxUtility03.h"

namespace kx {

// Loads the row whose key the key property holds. True: loaded. False with Success True: no such row
// (the properties keep their values). False with Success False: the read failed (see Error).
class IReferenceData : public virtual IRecord {
public:
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
};

// Every row of the table; no recordset when there is none or the read failed (Success tells which).
class IReferenceList : public virtual IRecord {
public:
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
};

// Empties the row properties (text "", numbers 0, flags False).
class IReferenceClear : public virtual IRecord {
public:
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
};

class IAccountAssignment : public virtual IReferenceData, public virtual IReferenceList {};
KX_REGISTER_INTERFACE(IAccountAssignment);
class IInternalOrder : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IInternalOrder);
class IPlant : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IPlant);
class IProject : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IProject);

// The cost centres of one organization: p_BorgID 0 lists the session's own.
class ICostCenter : public virtual IReferenceData {
public:
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ICostCenter);

class ICurrencyCodes : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {
public:
    // The currencies of the session's organization; none is a failure (message 10200 in Error).
    virtual std::shared_ptr<ado::Recordset> GetListByBorg(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ICurrencyCodes);

class ILocale : public virtual IReferenceList {};
KX_REGISTER_INTERFACE(ILocale);
class ITimeZone : public virtual IReferenceList {};
KX_REGISTER_INTERFACE(ITimeZone);

class IUOM : public virtual IReferenceData, public virtual IReferenceList {
public:
    virtual std::shared_ptr<ado::Recordset> GetActiveList(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IUOM);

class IPOStatus : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {
public:
    // Loads the row whose standard code is the one VelmoraCode holds: a status code from outside the
    // system turned into the system's POStatusID.
    virtual bool GetDataByVelmoraCode(const std::shared_ptr<IKxSession>& p_Session,
                                      const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IPOStatus);

class IReqStatus : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IReqStatus);
class IOrderStatus : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IOrderStatus);
class IReceiptItemStatus : public virtual IReferenceData,
                           public virtual IReferenceList,
                           public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IReceiptItemStatus);
class IReceiveStatus : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IReceiveStatus);
class IReconcileStatus : public virtual IReferenceData,
                         public virtual IReferenceList,
                         public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IReconcileStatus);

class ITolerance : public virtual IReferenceData, public virtual IReferenceList {};
KX_REGISTER_INTERFACE(ITolerance);

class IPaymentTerms : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IPaymentTerms);
class IPaymentType : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {};
KX_REGISTER_INTERFACE(IPaymentType);

class IShipMethod : public virtual IReferenceData, public virtual IReferenceList, public virtual IReferenceClear {
public:
    // The ship methods of one supplier.
    virtual std::shared_ptr<ado::Recordset> GetListBySupplier(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t p_SuppID,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IShipMethod);

// The dispatch-method interface, whose registered name is "Dispatch" like its class; in C++ it needs
// another, as kx::Dispatch builds dispatch tables.
class IDispatchMethod : public virtual IReferenceData, public virtual IReferenceList {};
inline const bool kxInterfaceRegistered_Dispatch = ::kx::registerInterface<IDispatchMethod>("Dispatch");

}  // namespace kx
