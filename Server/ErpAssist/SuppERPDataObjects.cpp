/*
 * Holds one object per listed table, an empty list until Refresh fills it. Refresh opens a
 * connection for the listing alone and closes it again; the table objects open their own when an
 * operation needs one.
 */
#include "Server/ErpAssist/SuppERPDataObjects.h"

#include <optional>

#include "Platform/ado/Connection.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/ErpAssist/ErpDatabase.h"
#include "Server/ErpAssist/ItemLookup.h"
#include "Server/ErpAssist/SuppERPDataObject.h"
#include "Server/ErpAssist/SuppERPError.h"

namespace kx::erpassist {

KX_REGISTER_CLASS("ErpAssist03.SuppERPDataObjects", SuppERPDataObjects);

namespace {
constexpr std::int32_t kListFailed = 50103;
}

std::shared_ptr<IERPDataObject> SuppERPDataObjects::Item(const Variant& p_vIndex) const {
    return itemAt(objects_, p_vIndex);
}

bool SuppERPDataObjects::Refresh() {
    // Cleared before connecting, so a failed connection leaves the list empty. Objects a caller
    // still holds live on outside it.
    objects_.clear();
    std::shared_ptr<ado::Connection> connection;
    std::optional<ComError> failure;
    try {
        connection = ErpDatabase::open(commandTimeout_);
        for (const std::string& table : ErpDatabase::tables(*connection)) addDataObject(table);
    } catch (const ComError& e) {
        // Held back so that the connection is closed before the error is raised.
        failure = e;
    }
    // A failing Close is ignored; it must not hide the listing's own failure or turn a complete
    // listing into an error.
    try {
        if (connection && connection->State() == ado::adStateOpen) connection->Close();
    } catch (const ComError&) {}
    if (failure)
        SuppERPError::raise(kListFailed, "SuppERPDataObjects!ERPDataObjects_Refresh", {Variant(failure->number())});
    return true;
}

// A second table of the same name keeps the first.
void SuppERPDataObjects::addDataObject(const std::string& table) {
    if (Item(Variant(table))) return;
    auto object = std::make_shared<SuppERPDataObject>();
    object->setName(table);
    objects_.push_back(object);
}

const DispatchTable& SuppERPDataObjects::dispatchTable() const {
    static const DispatchTable table = [] {
        Dispatch<SuppERPDataObjects> d;
        // Registers each member twice, for example as "Count" and "ERPDataObjects_Count".
        for (const std::string prefix : {"", "ERPDataObjects_"}) {
            d.get(prefix + "Item", &SuppERPDataObjects::Item)
                .get(prefix + "Count", &SuppERPDataObjects::Count)
                .method(prefix + "Refresh", &SuppERPDataObjects::Refresh);
        }
        return d.defaultMember("Item").build();
    }();
    return table;
}

VariantList SuppERPDataObjects::enumerate() {
    VariantList items;
    for (const auto& object : objects_) items.emplace_back(ObjectPtr(object));
    return items;
}

}  // namespace kx::erpassist
