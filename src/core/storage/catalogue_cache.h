#pragma once
// The alert-type catalogue as last sent by the server, kept in "cfg" so the
// settings dialog can be built without asking for it at every login.
#include <json/value.h>
#include <QString>

#include <string>

namespace tolvane {

// Writes the value as compact JSON + "\n" into the cache at `path`,
// replacing it. False when it could not be written (or `path` is empty).
bool StoreCatalogue(const QString& path, const Json::Value& catalogue);

// Whether any file of the cache's name exists.
bool CatalogueCacheExists(const QString& path);

// The cached text ("" when missing or damaged).
std::string ReadCatalogueCache(const QString& path);

}  // namespace tolvane
