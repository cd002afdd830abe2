#include "Server/BaseErpImpl/DfltERPImpl.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Server/BaseErpImpl/DfltERPDataSynch.h"
#include "Server/BaseErpImpl/DfltERPGIC.h"
#include "Server/BaseErpImpl/DfltERPMain.h"
#include "Server/ErpAssist/SuppERPDataObjects.h"

namespace kx::baseerpimpl {

KX_REGISTER_CLASS("BaseErpImpl03.DfltERPImpl", DfltERPImpl);

DfltERPImpl::DfltERPImpl() { DfltERPMain::LoadDebugSetting(); }

DfltERPImpl::~DfltERPImpl() {
    dataObjects_.reset();
    DfltERPMain::state().lastError.reset();
}

bool DfltERPImpl::Debug() const { return DfltERPMain::state().debug; }

void DfltERPImpl::setDebug(bool p_bDebug) { DfltERPMain::state().debug = p_bDebug; }

std::shared_ptr<IERPError> DfltERPImpl::LastError() const { return DfltERPMain::state().lastError; }

void DfltERPImpl::LogMsg(const std::string& p_sMsg) { DfltERPMain::LogError(p_sMsg); }

template <class T, class Body>
std::shared_ptr<T> DfltERPImpl::guarded(const char* method, Body&& body) {
    DfltERPMain::state().lastError.reset();
    try {
        return body();
    } catch (const ComError& e) {
        // Making the error object needs the localizer; without one this failure is raised instead.
        auto error = DfltERPMain::NewERPError(e.number(), "DfltERPImpl", method, Variant(e.description()));
        DfltERPMain::state().lastError = error;
        LogMsg(error->FormattedMessage());
        return nullptr;
    }
}

// A list whose first Refresh failed is kept and handed out later without a second one.
std::shared_ptr<IERPDataObjects> DfltERPImpl::DataObjects() {
    return guarded<IERPDataObjects>("DataObjects", [&] {
        if (!dataObjects_) {
            dataObjects_ = std::make_shared<erpassist::SuppERPDataObjects>();
            dataObjects_->Refresh();
        }
        return dataObjects_;
    });
}

// The synchronisation object's errors become the thread's last error and a debug entry.
std::shared_ptr<IERPDataSynch> DfltERPImpl::DataSynch() {
    return guarded<IERPDataSynch>("DataSynch", [&] {
        if (!dataSynch_) {
            dataSynch_ = std::make_shared<DfltERPDataSynch>();
            IERPDataSynch::Events events;
            events.ERPSynchError = [](const std::shared_ptr<IERPError>& error) {
                try {
                    DfltERPMain::state().lastError = error;
                    DfltERPMain::LogDebug(error->FormattedMessage());
                } catch (const ComError&) {}
            };
            dataSynch_->setEvents(std::move(events));
        }
        return dataSynch_;
    });
}

std::shared_ptr<IERPGIC> DfltERPImpl::GIC() {
    return guarded<IERPGIC>("GIC", [&] {
        if (!gic_) gic_ = std::make_shared<DfltERPGIC>();
        return gic_;
    });
}

const DispatchTable& DfltERPImpl::dispatchTable() const {
    static const DispatchTable table = [] {
        Dispatch<DfltERPImpl> d;
        d.prop("Debug", &DfltERPImpl::Debug, &DfltERPImpl::setDebug).method("LogMsg", &DfltERPImpl::LogMsg);
        for (const std::string prefix : {"", "ERPImpl_"}) {
            d.get(prefix + "GIC", &DfltERPImpl::GIC)
                .get(prefix + "DataObjects", &DfltERPImpl::DataObjects)
                .get(prefix + "DataSynch", &DfltERPImpl::DataSynch)
                .get(prefix + "LastError", &DfltERPImpl::LastError)
                .get(prefix + "ImplementationType", &DfltERPImpl::ImplementationType);
        }
        return d.build();
    }();
    return table;
}

}  // namespace kx::baseerpimpl
