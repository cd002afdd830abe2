/*
 * Keeps a map from connection string to loaded settings and fills it on demand through
 * LoadCatalogSettings, reporting failures through the error argument. Callers on one thread that
 * use the same connection string share one CatalogInfo object, so a change to it is seen by all of
 * them.
 */
#include "Server/KxCat/CatInfoStatics.h"

#include <map>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::cat::CatInfoStatics {

std::shared_ptr<CatalogInfo> GetCatalogInfo(const std::shared_ptr<IKxSession>& session,
                                            std::shared_ptr<IKxError>& error) {
    thread_local std::map<std::string, std::shared_ptr<CatalogInfo>> loaded;
    error.reset();
    try {
        const std::string key = utility::required(session).ConnectionString();
        if (const auto found = loaded.find(key); found != loaded.end()) return found->second;
        auto info = std::make_shared<CatalogInfo>();
        error = info->LoadCatalogSettings(session);
        if (error) return nullptr;
        // Stored only after the load has succeeded; the two failure exits leave the map as it was.
        loaded.emplace(key, info);
        return info;
    } catch (...) {
        const ComError e = utility::currentError();
        utility::ignoringErrors([&] {
            error = createThroughFactory<IKxError>("KxUtility03.KxError");
            error->setNumber(e.number());
            error->setDescription(e.description());
            error->setLocation("CatalogInfoFactory " + e.source());
        });
        return nullptr;
    }
}

}  // namespace kx::cat::CatInfoStatics
