/*
 * Keeps one process-wide table of procedures under upper-cased names and fills it from the product
 * library on demand. A lookup tries the table, loads the library if the name is missing and tries
 * once more, while the listing loads first and then sorts what it finds. One mutex guards both the
 * table and the loaded flag; it is not held while the library loads.
 */
#include "Platform/ado/ProcedureCatalog.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

constexpr const char* kProductLibrary = "libkxdatabase.so";

// A name as the catalogue keys it (vb::UCase). Every call looks up its procedure by name, and the names
// are short and ASCII: those are upper-cased into the caller's buffer, others into `other`.
std::string_view catalogKey(std::string_view name, std::array<char, 64>& buffer, std::string& other) {
    // A 64-character ASCII name still fits the buffer, a 65-character one goes to `other`. The
    // returned view may point into either, so both must outlive it.
    if (name.size() > buffer.size() || !ascii::isAscii(name)) {
        other = vb::UCase(name);
        return other;
    }
    for (std::size_t i = 0; i < name.size(); ++i) buffer[i] = ascii::upper(name[i]);
    return std::string_view(buffer.data(), name.size());
}

}  // namespace

ProcedureCatalog& ProcedureCatalog::instance() {
    static ProcedureCatalog catalog;
    return catalog;
}

void ProcedureCatalog::add(ProcedureInfo info) {
    const std::string key = vb::UCase(info.name);
    auto shared = std::make_shared<const ProcedureInfo>(std::move(info));
    std::lock_guard lock(mutex_);
    // Replacing an entry does not disturb a caller still running the old one, which holds its own
    // shared pointer.
    procedures_[key] = std::move(shared);
}

bool ProcedureCatalog::addAll(std::vector<ProcedureInfo> infos) {
    for (auto& info : infos) add(std::move(info));
    return true;
}

void ProcedureCatalog::remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    procedures_.erase(vb::UCase(name));
}

void ProcedureCatalog::loadProductProcedures() {
    {
        std::lock_guard lock(mutex_);
        if (productLoaded_) return;
        // Set before loading, with the lock released, because the library's registrations call
        // add, which takes this same non-recursive mutex. The flag stays set when no folder yields
        // the library, so the search is not repeated.
        productLoaded_ = true;
    }
    // Loading runs the library's registrations; the handle stays open for the life of the process.
    for (const auto& folder : ClassRegistry::instance().libraryPath()) {
        const auto file = std::filesystem::path(folder) / kProductLibrary;
        if (std::filesystem::exists(file) && dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return;
    }
}

std::shared_ptr<const ProcedureInfo> ProcedureCatalog::find(std::string_view name) {
    std::array<char, 64> buffer;
    std::string other;
    const std::string_view key = catalogKey(name, buffer, other);
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            std::lock_guard lock(mutex_);
            if (const auto it = procedures_.find(key); it != procedures_.end()) return it->second;
            if (productLoaded_) return nullptr;
        }
        loadProductProcedures();
    }
    return nullptr;
}

std::vector<std::shared_ptr<const ProcedureInfo>> ProcedureCatalog::list() {
    loadProductProcedures();
    std::vector<std::pair<std::string_view, std::shared_ptr<const ProcedureInfo>>> byName;
    // Held to the end, since the views in byName point at the map's own keys.
    std::lock_guard lock(mutex_);
    byName.reserve(procedures_.size());
    for (const auto& [key, info] : procedures_) byName.emplace_back(key, info);
    std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<const ProcedureInfo>> all;
    all.reserve(byName.size());
    for (auto& [key, info] : byName) all.push_back(std::move(info));
    return all;
}

}  // namespace kx::ado
