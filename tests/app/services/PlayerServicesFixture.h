// The services that read and write the player's data: the services' fixture on a private program folder
// with its own save, the results collection read anew.
#pragma once

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "app/data/Collection.h"
#include "app/data/PlayerDataFixture.h"

namespace kavtest {

class PlayerServicesTest : public ServicesOn<datatest::PlayerDataTest> {
protected:
    void SetUp() override {
        ServicesOn<datatest::PlayerDataTest>::SetUp();
        cocos2d::Collection::getInstance()->load();
    }
    // No other suite sees this test's level results.
    void TearDown() override {
        ServicesOn<datatest::PlayerDataTest>::TearDown();
        cocos2d::Collection::getInstance()->load();
    }

    // The events sent so far, each as its parameter text.
    std::vector<std::string> sentTexts() const {
        std::vector<std::string> texts;
        for (const cocos2d::ParamCollection& event : sent)
            texts.push_back(event.toString());
        return texts;
    }
    std::vector<std::string> sentNames() const {
        std::vector<std::string> names;
        for (const cocos2d::ParamCollection& event : sent)
            names.push_back(event.get("event"));
        return names;
    }
};

}  // namespace kavtest
