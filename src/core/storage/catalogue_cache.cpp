#include "core/storage/catalogue_cache.h"

#include "core/platform/text_codec.h"
#include "core/storage/scrambled_file.h"
#include "core/wire/json_text.h"

#include <QFileInfo>

namespace tolvane {

bool StoreCatalogue(const QString& path, const Json::Value& catalogue) {
    if (path.isEmpty()) return false;
    return WriteScrambledFile(path, WriteCompactJson(catalogue));
}

bool CatalogueCacheExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

std::string ReadCatalogueCache(const QString& path) {
    if (path.isEmpty()) return {};
    // A cache carried over from a Chinese Windows installation holds GBK.
    return FileTextToNative(ReadScrambledFile(path));
}

}  // namespace tolvane
