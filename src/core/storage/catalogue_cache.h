#pragma once
// The alert-type catalogue as last sent by the server, kept in "cfg" so the
// settings dialog can be built without asking for it at every login.
#include <json/value.h>

#include <string>

namespace tolvane {

// Writes the value as compact JSON + "\n" into the cache, replacing it.
bool StoreCatalogue(const Json::Value& catalogue);

// Whether any file of the cache's name exists.
bool CatalogueCacheExists();

// The cached text ("" when missing or damaged).
std::string ReadCatalogueCache();

}  // namespace tolvane
