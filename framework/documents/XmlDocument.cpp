#include "framework/documents/XmlDocument.h"

#include <cstdint>
#include <optional>
#include <sstream>

#include "cocos2d.h"
#include "framework/documents/AtomicFile.h"
#include "framework/documents/DatFile.h"
#include "framework/foundations/ResourceFiles.h"
#include "platform/FileTimes.h"

namespace cocos2d {

namespace {

// A time that cannot be read counts as stale: the XML file is there to rebuild from.
bool cacheIsStale(const std::string& xmlFullPath, const std::string& cacheFullPath) {
    std::optional<std::int64_t> xmlTime = platform::fileLastWriteTime(xmlFullPath);
    std::optional<std::int64_t> cacheTime = platform::fileLastWriteTime(cacheFullPath);
    if (!xmlTime || !cacheTime) return true;
    return *xmlTime > *cacheTime;
}

// Writes the cache of `xmlPath` from the XML; false when the XML does not parse, in which case no cache
// is written (a cache of the part that parsed would hide the fault from every later start) and `source`
// holds what parsed.
bool rebuildCache(const std::string& cachePath, const std::string& xmlPath, pugi::xml_document& source) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isDirectoryExist("dat")) return true;
    size_t slash = cachePath.find_last_of('/');
    if (slash != std::string::npos && slash > 0) files->createDirectory(cachePath.substr(0, slash));
    if (!loadXmlFile(source, xmlPath)) return false;
    saveXmlDocument(cachePath, xmlPath, source);
    return true;
}

std::string documentText(const pugi::xml_document& doc, const char* indent, unsigned int flags,
                         pugi::xml_encoding encoding) {
    std::ostringstream text;
    doc.save(text, indent, flags, encoding);
    return text.str();
}

// The pair recorded for `xmlPath` in the container at `datPath`, parsed into `doc`; false when there is
// none or it does not parse.
bool parseContainer(pugi::xml_document& doc, const std::string& datPath, const std::string& xmlPath) {
    std::string text = readDatFile(datPath, xmlPath);
    return !text.empty() &&
           doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8).status ==
               pugi::status_ok;
}

}  // namespace

std::string cachePathForXml(const std::string& xmlPath) {
    if (xmlPath.size() < 8 || xmlPath.compare(0, 4, "ini/") != 0) return std::string();
    // "ini/../x.xml" would put its cache beside "dat", not in it.
    const std::string stem = xmlPath.substr(4, xmlPath.size() - 8);
    if (!staysInFolder(stem)) return std::string();
    return "dat/" + stem + ".dat";
}

XmlDocumentPtr loadXmlDocument(const std::string& datPath, const std::string& xmlPath) {
    const std::string cachePath = datPath.empty() ? cachePathForXml(xmlPath) : datPath;
    auto doc = std::make_shared<pugi::xml_document>();
    if (!checkResourceName(xmlPath) || !checkResourceName(cachePath)) return doc;
    FileUtils* files = FileUtils::getInstance();

    if (!cachePath.empty() && files->isFileExist(xmlPath)) {
        const std::string xmlFullPath = files->fullPathForFilename(xmlPath);
        bool rebuild = files->isFileExist(cachePath)
                           ? cacheIsStale(xmlFullPath, files->fullPathForFilename(cachePath))
                           : xmlFullPath.find("Resources/ini") != std::string::npos;
        if (rebuild && !rebuildCache(cachePath, xmlPath, *doc)) return doc;
    }

    if (!cachePath.empty() && parseContainer(*doc, cachePath, xmlPath)) return doc;
    loadXmlFile(*doc, xmlPath);
    return doc;
}

XmlDocumentPtr loadXmlContainer(const std::string& datPath, const std::string& xmlPath) {
    auto doc = std::make_shared<pugi::xml_document>();
    if (!parseContainer(*doc, datPath, xmlPath)) doc->reset();
    return doc;
}

XmlDocumentPtr loadXmlDocument(const std::string& xmlPath) {
    return loadXmlDocument(std::string(), xmlPath);
}

bool saveXmlDocument(const std::string& datPath, const std::string& xmlPath, const pugi::xml_document& doc) {
    if (datPath.empty()) return saveXmlFile(doc, xmlPath, "", kXmlSaveFlags, pugi::encoding_auto);
    return writeDatFile(datPath, xmlPath,
                        stringToBytes(documentText(doc, "", kXmlSaveFlags, pugi::encoding_auto)));
}

pugi::xml_parse_result loadXmlFile(pugi::xml_document& doc, const std::string& path, unsigned int options,
                                   pugi::xml_encoding encoding) {
    doc.reset();
    ssize_t size = 0;
    unsigned char* bytes = FileUtils::getInstance()->getFileData(path, "r", &size);
    if (!bytes) {
        log("cannot load xmlfile by path [%s]", path.c_str());
        pugi::xml_parse_result missing;
        missing.status = pugi::status_file_not_found;
        missing.offset = 0;
        return missing;
    }
    pugi::xml_parse_result result = doc.load_buffer(bytes, static_cast<size_t>(size), options, encoding);
    std::free(bytes);
    if (!result)
        log("cannot parse xmlfile [%s]: %s at offset [%d]", path.c_str(), result.description(),
            static_cast<int>(result.offset));
    return result;
}

bool saveXmlFile(const pugi::xml_document& doc, const std::string& path, const char* indent,
                 unsigned int flags, pugi::xml_encoding encoding) {
    // A file that does not exist yet has no full path; it is then written where it is named.
    std::string target = FileUtils::getInstance()->fullPathForFilename(path);
    if (target.empty()) target = path;
    return writeFileAtomically(target, documentText(doc, indent, flags, encoding));
}

}  // namespace cocos2d
