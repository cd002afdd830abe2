// The catalogue settings of each database, loaded on first use and kept once per thread and connection
// string; and the tokeniser that LIKE patterns and keyword expressions share.
#pragma once
#include <memory>
#include <string>

#include "Database/procedures/CatSqlDialect.h"
#include "Server/KxCat/CatalogInfo.h"
#include "Server/References/KxUtility03.h"

namespace kx::cat::CatInfoStatics {

// The loaded settings of the session's database, or none with error set. A load that fails keeps
// nothing, so the next call tries again.
std::shared_ptr<CatalogInfo> GetCatalogInfo(const std::shared_ptr<IKxSession>& session,
                                            std::shared_ptr<IKxError>& error);

using db::NextToken;
using db::Tokenize;

}  // namespace kx::cat::CatInfoStatics
