// The small unit descriptions under tests/battle/fixtures/units/.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

namespace battletest {

// Loads fixtures/units/<name>; wrap the call in ASSERT_NO_FATAL_FAILURE.
inline void loadUnitFixture(pugi::xml_document& document, const std::string& name) {
    const std::string path = std::string(KAV_TESTS_DIR) + "/battle/fixtures/units/" + name;
    const pugi::xml_parse_result result = document.load_file(path.c_str());
    ASSERT_TRUE(result) << path << ": " << result.description();
}

}  // namespace battletest
