// The tutorials: which event starts or closes which, and the one that is showing.
//
// "ini/tutorial/tutorials.xml" lists the tutorials ("list": one element per tutorial, named after it, with
// "filename", "after", "count", "forced", "dispatched") and binds event names to them ("events/run",
// "events/close"). Game code only dispatches named events; the manager decides from the file whether the
// event closes the tutorial on screen, starts one, or does nothing. At most one tutorial is current.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Singlton.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class Tutorial : public Layer, public NodeExt {
public:
    Tutorial() = default;
    ~Tutorial() override;
    // Always a tutorial once the layer exists: one whose file cannot be loaded stays off screen, and the
    // next dispatch closes it.
    static IntrusivePtr<Tutorial> create(const std::string& path);
    bool init() override { return Layer::init(); }
    bool init(const std::string& path);
    Node* asNode() override { return this; }
    // "select_end1", "select_end2"; nothing else, so the loader asks further down its stack and the
    // layer's own descriptions are not offered.
    ccMenuCallback getCallback(const std::string& description) override;
    // "pos" as an offset, and the ids 85 to 97 of the manager's properties.
    using NodeExt::setProperty;
    bool setProperty(int id, const std::string& value) override;

    // Stores the story ending chosen (saved), closes the tutorial and reports the choice.
    void selectEnd(int answer);
    const std::string& getNextTutorial() const { return _nextTutorial; }
    // Set by "blockgamelayer" yes: the battle's input is given back when the tutorial closes.
    bool blocksGameLayer() const { return _blocksGameLayer; }
    // Set by "wavespause" yes: the waves go on when the tutorial closes.
    bool pausesWaves() const { return _pausesWaves; }

private:
    // A tap that closes the hint goes on to what it covered, as if the hint had not been there.
    void setCloseByTap(bool enabled);

    std::string _nextTutorial;
    // Set by "autopos": the hint stands on a node of the battle and points at it, so it stays there.
    bool _standsOnNode = false;
    bool _blocksGameLayer = false;
    bool _pausesWaves = false;
};

class TutorialManager : public Singlton<TutorialManager> {
public:
    // Property ids claimed by tutorial nodes.
    enum PropertyId {
        kAutoPos = 85,
        kParent,
        kAsBlockingLayer,
        kCloseByTap,
        kNextTutorial,
        kShopGift,
        kBlockGameLayer,
        kExcludeTower,
        kUnexcludeTower,
        kAddGold,
        kMinSilver,
        kWavesPause,
        kAddGears
    };

    static constexpr const char* kFile = "ini/tutorial/tutorials.xml";

    // The file is read here, on first access.
    void onCreate() override;

    // True when the event closed or started a tutorial.
    bool dispatch(const std::string& event);
    // True when the closed tutorial was the current one and named a next tutorial, or was not current.
    bool close(Tutorial* tutorial);
    // Forgets the file, closes the current tutorial (its next one cannot start) and reads the file again.
    void reset();
    // The same without reading: no tutorial is known until load or reset (the file may be gone).
    void clear();
    void load();

    Tutorial* getCurrent() const { return _current.get(); }
    // The user-data counter: +1 at the start and +1 at the close of the current tutorial.
    static int getCounter(const std::string& name);

private:
    friend class Singlton<TutorialManager>;
    TutorialManager();

    struct Entry {
        std::string file;
        std::string after;
        int limit = 2;  // twice "count"
        bool forced = false;
    };

    bool run(const std::string& name);
    bool canRun(const std::string& name) const;
    // Its task done: the counter reaches the limit, so it never shows again.
    void markDone(const std::string& name);

    IntrusivePtr<Tutorial> _current;
    std::map<std::string, Entry> _tutorials;
    std::multimap<std::string, std::string> _runs;
    std::multimap<std::string, std::string> _closes;
};

NS_CC_END
