#include "UnitStage.h"

#include <algorithm>

#include "app/gear/GearsBase.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/IntrusivePtr.h"

using namespace cocos2d;

namespace battletest {

std::string fixturesDir() {
    return std::string(KAV_TESTS_DIR) + "/battle/fixtures/";
}

void UnitStage::SetUp() {
    FileUtils* files = FileUtils::getInstance();
    _previousSearchPaths = files->getSearchPaths();
    files->setSearchPaths({fixturesDir(), std::string(KAV_RESOURCES_DIR) + "/"});
    files->purgeCachedEntries();
    // The fixtures' tables, whatever an earlier test read.
    DataBase::getInstance()->onCreate();
    // The gear tables may have been read from another folder first: the fixtures' neutral bases.
    GearsBase::getInstance()->reload();
}

void UnitStage::TearDown() {
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths(_previousSearchPaths);
    files->purgeCachedEntries();
}

void UnitStage::listen(Unit* unit, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        static_cast<NodeExt*>(unit)->getEvents()[name].push_back(::make<JournalEvent>(&journal, name));
}

int UnitStage::ran(const std::string& name) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), name));
}

}  // namespace battletest
