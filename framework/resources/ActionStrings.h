// Action strings: compact texts such as "Sequence[DelayTime[0.5],FadeIn[0.2]]" that name engine actions
// and their arguments, read into fresh engine actions (random ranges are drawn at every read).
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

namespace xmlLoader {

// The action the text describes; null for an unknown name, a text without "[" or a failed inner action.
// Blanks are removed and macros expanded first; a missing argument reads as the empty text (0).
IntrusivePtr<Action> load_action(const std::string& text);
// The same for the element's "value" attribute (missing: null).
IntrusivePtr<Action> load_action(const pugi::xml_node& element);
// The first element of the file (through the document cache) read as above; null when there is none.
IntrusivePtr<Action> load_action_from_file(const std::string& path);

// The frame names an "Animate" description names ("[folder:dir/,frames:a.png,b.png]" or
// "[indexes:boom_.png,01:12]"); empty for a description that names none or is malformed.
std::vector<std::string> animation_frame_names(const std::string& description);

}  // namespace xmlLoader

// Frames by sprite-frame name first, else the whole image file; the whole animation lasts `duration`.
// Null, with a log line, as soon as one frame can be found neither way.
IntrusivePtr<Animation> createAnimation(float duration, const std::vector<std::string>& frameNames);

NS_CC_END
