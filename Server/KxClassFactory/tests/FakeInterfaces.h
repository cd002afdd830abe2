// Stand-ins for standard interfaces of own components, shared by the factory's tests and the
// extension library they build. They answer who made them, so a test sees which class it got.
#pragma once
#include <string>

#include "Platform/com/InterfaceRegistry.h"

namespace kx::factorytest {

class IRequisition : public virtual Object {
public:
    virtual std::string Maker() const = 0;
};
KX_REGISTER_INTERFACE(IRequisition);

class IKxError : public virtual Object {};
KX_REGISTER_INTERFACE(IKxError);

class IReceipt : public virtual Object {};
KX_REGISTER_INTERFACE(IReceipt);

class IPOReceipt : public virtual Object {};
KX_REGISTER_INTERFACE(IPOReceipt);

class IARPO : public virtual Object {};
KX_REGISTER_INTERFACE(IARPO);

class Requisition : public IRequisition {
public:
    explicit Requisition(std::string maker = "standard") : maker_(std::move(maker)) {}
    std::string Maker() const override { return maker_; }

private:
    std::string maker_;
};

}  // namespace kx::factorytest
