#include "framework/foundations/ResourceFiles.h"

#include "framework/documents/XmlDocument.h"

NS_CC_BEGIN

bool isFileExist(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    size_t xml = path.find(".xml");
    if (path.compare(0, 4, "ini/") == 0 && xml != std::string::npos && xml + 4 == path.size()) {
        std::string cache = cachePathForXml(path);
        if (!cache.empty() && files->isFileExist(cache)) return true;
    }
    return files->isFileExist(path);
}

void openUrl(const std::string& address) {
    (void)address;
}

NS_CC_END
