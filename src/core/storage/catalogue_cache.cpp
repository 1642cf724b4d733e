#include "core/storage/catalogue_cache.h"

#include "core/storage/data_folder.h"
#include "core/storage/scrambled_file.h"
#include "core/wire/json_text.h"
#include "platform/core/text_codec.h"

#include <QFileInfo>

namespace tolvane {

bool StoreCatalogue(const Json::Value& catalogue) {
    const QString& path = DataFolder().cfgFile;
    if (path.isEmpty()) return false;
    return WriteScrambledFile(path, WriteCompactJson(catalogue));
}

bool CatalogueCacheExists() {
    const QString& path = DataFolder().cfgFile;
    return !path.isEmpty() && QFileInfo::exists(path);
}

std::string ReadCatalogueCache() {
    const QString& path = DataFolder().cfgFile;
    if (path.isEmpty()) return {};
    // A cache carried over from a Chinese Windows installation holds GBK.
    return FileTextToAnsi(ReadScrambledFile(path));
}

}  // namespace tolvane
