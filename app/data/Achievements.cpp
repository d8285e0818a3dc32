/*
 * Builds the achievement table from its XML file joined with stored progress, then advances the
 * matching entries as events arrive. The achievement's name ties the parts together: it is the map
 * key, the user data key and the handler's argument. Events reach only what load has already put
 * in the map.
 */
#include "app/data/Achievements.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <pugixml.hpp>

#include "app/data/UserData.h"
#include "app/data/PlayerTablesSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/GraphicsConvert.h"

NS_CC_BEGIN

void Achievements::load() {
    UserData* store = UserData::getInstance();
    XmlDocumentPtr document = loadXmlDocument("ini/achievements.xml");
    const SchemaReader reader(kav::data::kAchievementsSchema, "ini/achievements.xml");
    reader.reportUnknown(document->first_child());
    for (pugi::xml_node node = document->first_child().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const std::string name = node.attribute("name").value();
        // Keyed by name: a repeated name overwrites the earlier entry, and a second load refreshes
        // entries but keeps those no longer in the file unless clear ran first.
        Achievement& achievement = _achievements[name];
        achievement.desc = node.attribute("desc").value();
        achievement.event = node.attribute("event").value();
        achievement.award = reader.whole(node, "achievement", "award");
        achievement.value = reader.whole(node, "achievement", "value");
        achievement.progress = store->get<int>(name, 0);
        const auto place = reader.point("achievement", "pos", node.attribute("pos").value());
        achievement.pos =
            place ? Vec2(static_cast<float>(place->first), static_cast<float>(place->second)) : Vec2::ZERO;
        achievement.icon = std::string("images/achievements/") + node.attribute("icon").value();
    }
}

// Stored progress and the installed handler both stay.
void Achievements::clear() {
    _achievements.clear();
}

void Achievements::setCompletionHandler(CompletionHandler handler) {
    _completionHandler = std::move(handler);
}

void Achievements::onEvent(const std::string& eventName, int amount) {
    UserData* store = UserData::getInstance();
    for (auto& [name, achievement] : _achievements) {
        // Skipping reached targets makes completion fire once: at 8 of 10, an amount of 5 stores
        // 13 and completes, and later events pass it by.
        if (achievement.event != eventName || achievement.progress >= achievement.value) continue;
        // Held at the int range: an overflow would turn the progress negative and restart it.
        const long long progress = static_cast<long long>(achievement.progress) + amount;
        achievement.progress =
            static_cast<int>(std::min<long long>(std::max<long long>(progress, INT_MIN), INT_MAX));
        store->set<int>(name, achievement.progress);
        if (achievement.progress < achievement.value || !_completionHandler) continue;
        // A copy: the handler may replace or remove itself.
        CompletionHandler handler = _completionHandler;
        // Runs inside the loop over the map with a reference to its key, so a handler must not
        // clear the table.
        handler(name);
    }
}

NS_CC_END
