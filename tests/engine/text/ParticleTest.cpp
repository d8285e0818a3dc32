/*
 * Checks the particle system end to end, from plist file to drawn vertices. Each particle file
 * listed in the corpus's expected.json is parsed and loaded, then its properties and texture are
 * compared with the facts recorded there; handmade bad files and small byte strings cover the
 * refusals. The remaining tests set up emitters in code, step them with fixed update times so that
 * births, deaths and motion can be worked out by hand, and capture the resulting quads through a
 * recording back end. Log capture has to start before the load whose messages are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "2d/ParticleExamples.h"
#include "2d/ParticleSystemPlist.h"
#include "2d/ParticleSystemQuad.h"
#include "base/Director.h"
#include "base/RandomHelper.h"
#include "engine/support/Corpus.h"
#include "engine/support/MiniJson.h"
#include "engine/text/TextFixtures.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

// Parsed once, on first use; later callers share the same tree, so the references taken from it
// stay valid for the whole run.
const kavtest::Json& expected() {
    static kavtest::Json v = kavtest::Json::parseFile(std::string(KAV_CORPUS_DIR) + "/expected.json");
    return v;
}

std::vector<std::string> particleFiles() {
    std::vector<std::string> names;
    for (auto& [name, facts] : expected()["files"].object)
        if (facts["kind"].string == "particle") names.push_back(name);
    return names;
}

// The parameter is a file name relative to the corpus folder, which is also its key under "files"
// in expected.json.
class ParticleCorpus : public ::testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ParticleCorpus);  // no corpus, no files

}  // namespace

TEST(ParticleCorpusList, HasEveryParticleFileOfTheCorpus) {
    KAV_SKIP_WITHOUT_CORPUS();
    // Pins the size of the list, since a file dropped from it would otherwise just produce fewer
    // parameterized tests without any failure.
    EXPECT_EQ(particleFiles().size(), 4u);
}

TEST_P(ParticleCorpus, LoadsAsTheFileSays) {
    const std::string full = std::string(KAV_CORPUS_DIR) + "/" + GetParam();
    const auto& facts = expected()["files"][GetParam()];

    std::ifstream in(full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The dictionary is read on its own first, so a parsing fault shows up separately from a fault
    // in applying the values to a system.
    ParticleDictionary dict;
    ASSERT_TRUE(dict.initWithData(ss.str().data(), ss.str().size()));
    EXPECT_EQ(dict.size(), facts["key_count"].number);

    // Must be in place before create(), because the message about an absent texture file is logged
    // during loading.
    kavtext::LogCapture log;
    ParticleSystemQuad* system = ParticleSystemQuad::create(full);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), facts["max_particles"].number);
    EXPECT_EQ(system->getDuration(), facts["duration"].number);
    // The mode decides which half of the properties is compared below: 0 means gravity settings,
    // anything else the radius settings.
    const int mode = static_cast<int>(facts["emitter_type_effective_cocos2d"].number);
    EXPECT_EQ(static_cast<int>(system->getEmitterMode()), mode);
    EXPECT_EQ(system->getResourceFile(), full);

    const auto& other = facts["other"];
    // The tolerance is relative for large values and absolute below 1, as the system keeps floats
    // while the facts are doubles. A wanted 250 may be off by 0.025, a wanted 0 by 0.0001.
    auto near = [](float actual, double want) {
        return std::abs(actual - want) <= 1e-4 * std::max(1.0, std::abs(want));
    };
    EXPECT_TRUE(near(system->getAngle(), other["angle"].number));
    EXPECT_TRUE(near(system->getLife(), other["particleLifespan"].number));
    EXPECT_TRUE(near(system->getStartSize(), other["startParticleSize"].number));
    EXPECT_TRUE(near(system->getPosition().y, other["sourcePositiony"].number))
        << "the source is the node position";
    if (mode == 0) {
        EXPECT_TRUE(near(system->getSpeed(), other["speed"].number));
        // Optional keys are compared just when the facts list them; a missing key is no mismatch.
        if (other.has("gravityx")) {
            EXPECT_TRUE(near(system->getGravity().x, other["gravityx"].number));
        }
        if (other.has("gravityy")) {
            EXPECT_TRUE(near(system->getGravity().y, other["gravityy"].number));
        }
        if (other.has("radialAcceleration")) {
            EXPECT_TRUE(near(system->getRadialAccel(), other["radialAcceleration"].number));
        }
        if (other.has("tangentialAcceleration")) {
            EXPECT_TRUE(near(system->getTangentialAccel(), other["tangentialAcceleration"].number));
        }
    } else {
        // In radius mode particles travel from the outer radius to the inner one, so the maximum
        // is the start and the minimum the end.
        EXPECT_TRUE(near(system->getStartRadius(), other["maxRadius"].number));
        EXPECT_TRUE(near(system->getEndRadius(), other["minRadius"].number));
        EXPECT_TRUE(near(system->getRotatePerSecond(), other["rotatePerSecond"].number));
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_NE(system->getBlendFunc(), (BlendFunc{0, 0})) << "a file without blend keys still shows";

    ASSERT_NE(system->getTexture(), nullptr);
    if (facts["has_texture_image_data"].boolean) {
        // No image files sit beside the corpus: the embedded one is used.
        const auto& image = facts["texture_image_data"]["image_size"];
        EXPECT_EQ(system->getTexture()->getPixelsWide(), image[0].number);
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), image[1].number);
    } else {
        // Compares pointers: the system must share the one default texture, not hold a lookalike.
        EXPECT_EQ(system->getTexture(), ParticleSystem::getDefaultTexture());
        // The closing bracket ties the match to the end of the logged name, so a longer name that
        // merely starts the same way does not count.
        EXPECT_TRUE(log.contains(facts["texture_file_name"].string + "]"));
    }
}

// The list is built while tests are being registered, before a test body could skip itself, so an
// absent corpus has to give an empty list here.
INSTANTIATE_TEST_SUITE_P(Corpus, ParticleCorpus, ::testing::ValuesIn(particleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold just letters, digits and underscores, so
                             // "a/fire-1.plist" becomes "fire_1_plist". Dropping the folder means
                             // that base names must be unique across the corpus, as duplicate test
                             // names are rejected.
                             std::string n = info.param.substr(info.param.find_last_of('/') + 1);
                             for (auto& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(ParticleFile, MissingOrBrokenFilesAreRefused) {
    kavtext::TempDir dir("particles");
    kavtext::LogCapture log;
    EXPECT_EQ(ParticleSystemQuad::create("particles/none.plist"), nullptr);
    EXPECT_TRUE(log.contains("[particles/none.plist]"));
    // Three stages of refusal: text that is not XML, a plist whose root is no dictionary, and a
    // valid dictionary with an unknown emitter mode.
    struct {
        const char* name;
        const char* body;
    } bad[] = {{"notxml.plist", "this is no plist"},
               {"nodict.plist", "<plist><array/></plist>"},
               {"badmode.plist", "<plist><dict><key>emitterType</key><real>7</real></dict></plist>"}};
    for (auto& b : bad) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // create() reads it.
        std::ofstream(dir.str() + b.name) << b.body;
        EXPECT_EQ(ParticleSystemQuad::create(dir.str() + b.name), nullptr) << b.name;
    }
    // A broken file given to a configured system leaves it as it was.
    ParticleFire* fire = ParticleFire::create();
    EXPECT_FALSE(fire->initWithFile(dir.str() + "notxml.plist"));
    // 250 particles and additive blending are the fire's own settings, so they show that the
    // failed load reset nothing.
    EXPECT_EQ(fire->getTotalParticles(), 250);
    EXPECT_TRUE(fire->isBlendAdditive());
}

TEST(ParticleFile, EmbeddedTextureDecoding) {
    std::vector<unsigned char> bytes;
    // Encoded data in a plist may be wrapped over lines, so the line break must be skipped, not
    // refused.
    EXPECT_TRUE(decodeBase64("SGVs\nbG8=", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello");
    // The asterisk lies outside the Base64 alphabet and makes the whole input fail.
    EXPECT_FALSE(decodeBase64("SGV*", bytes));
    std::vector<unsigned char> out;
    EXPECT_TRUE(inflateMaybeCompressed({'P', 'N', 'G'}, out));
    EXPECT_EQ(out.size(), 3u) << "data that is not compressed is taken as it is";
    EXPECT_FALSE(inflateMaybeCompressed({0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 1, 2}, out))
        << "a cut gzip stream";
}

namespace {

// Every particle appears at a fixed offset from the emitter.
class OffsetParticles : public ParticleSystemQuad {
public:
    // Returns an autoreleased system with room for ten particles; a caller that needs it beyond
    // the current pool must retain it or add it to a parent.
    static OffsetParticles* make() {
        auto* p = new OffsetParticles();
        p->initWithTotalParticles(10);
        p->autorelease();
        return p;
    }
    void initParticle(tParticle* particle) override {
        // The base call comes first because it fills in the whole particle, position included; the
        // fixed offset would be overwritten the other way round.
        ParticleSystemQuad::initParticle(particle);
        particle->pos = Vec2(100, 0);
    }
};

// A plain emitter: one particle per 0.1 s, living 1 s, not moving.
void configureStill(ParticleSystem* p) {
    p->setLife(1);
    // Without variance each particle lives exactly 1 s, which the particle counts in the tests
    // rely on.
    p->setLifeVar(0);
    p->setEmissionRate(10);
    p->setStartSize(4);
    // The marker value makes the end size follow the start size, so quads stay 4 wide at any age.
    p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    p->setStartColor(Color4F(1, 1, 1, 1));
    p->setEndColor(Color4F(1, 1, 1, 1));
    p->setSpeed(0);
    p->setSpeedVar(0);
}

// Visiting queues the draw commands and render() hands them to the back end. The vertices are
// copied there, so the result outlives the renderer and later changes to the node.
std::vector<kavtext::CaptureBackend::Drawn> drawOnce(Node* node) {
    Renderer renderer;
    kavtext::CaptureBackend backend;
    renderer.setBackend(&backend);
    node->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    return backend.drawn;
}

}  // namespace

TEST(Particles, FireDefaults) {
    ParticleFire* fire = ParticleFire::create();
    Size win = Director::getInstance()->getWinSize();
    EXPECT_EQ(fire->getPosition(), Vec2(win.width / 2, 60));
    EXPECT_EQ(fire->getPosVar(), Vec2(40, 20));
    EXPECT_EQ(fire->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(fire->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(fire->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_EQ(fire->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_EQ(fire->getTotalParticles(), 250);
    ParticleSystemQuad* plain = ParticleSystemQuad::create();
    EXPECT_EQ(plain->getTotalParticles(), 150);
    // A whole second passes, so an emission rate left over from some default would show up in the
    // count.
    plain->update(1.0f);
    EXPECT_EQ(plain->getParticleCount(), 0) << "an unconfigured system emits nothing";
}

TEST(Particles, EmitsForTheDurationThenLetsParticlesLiveOut) {
    Node* root = Node::create();
    // Room for 100 is far above the handful alive at once, so the rate and the life limit the
    // count, not the capacity.
    auto* p = ParticleSystemQuad::createWithTotalParticles(100);
    configureStill(p);
    root->addChild(p);
    p->setDuration(0.5f);
    for (int i = 0; i < 30; ++i)
        p->update(1.0f / 60);  // 0.5 s
    // One particle of slack, as thirty float steps of 1/60 may land just before or after a birth
    // at a multiple of 0.1 s.
    EXPECT_NEAR(p->getParticleCount(), 5, 1);
    // One more step carries the elapsed time clearly past the 0.5 s duration.
    p->update(1.0f / 60);
    EXPECT_FALSE(p->isActive());
    int count = p->getParticleCount();
    for (int i = 0; i < 45; ++i)  // the first ones die 1 s after their birth
        p->update(1.0f / 60);
    EXPECT_GT(p->getParticleCount(), 0) << "particles born late still live";
    EXPECT_LT(p->getParticleCount(), count);
    // This ends about 1.77 s after the start, while a particle born at 0.5 s dies at 1.5 s.
    for (int i = 0; i < 30; ++i)
        p->update(1.0f / 60);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), root) << "a finished system stays until it is removed";

    auto* endless = ParticleSystemQuad::createWithTotalParticles(100);
    configureStill(endless);
    endless->setDuration(ParticleSystem::DURATION_INFINITY);
    for (int i = 0; i < 600; ++i)
        endless->update(1.0f / 60);
    EXPECT_TRUE(endless->isActive());
    EXPECT_NEAR(endless->getParticleCount(), 10, 1) << "life 1 s at 10 a second";
}

TEST(Particles, InitParticleOverrideAndFreePositionType) {
    Node* root = Node::create();
    OffsetParticles* p = OffsetParticles::make();
    configureStill(p);
    root->addChild(p);
    p->setPosition(50, 50);
    // At ten a second, 0.15 s yields one particle and leaves half an interval over, so the
    // zero-length updates below cannot emit another.
    p->update(0.15f);
    ASSERT_EQ(p->getParticleCount(), 1);
    EXPECT_EQ(p->getParticles()[0].pos, Vec2(100, 0));
    auto drawn = drawOnce(root);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].vertices.size(), 4u);
    // Vertices 0 and 3 are opposite corners of the quad, so their midpoint is its centre.
    auto centre = [](const kavtext::CaptureBackend::Drawn& d) {
        return Vec2((d.vertices[0].x + d.vertices[3].x) / 2, (d.vertices[0].y + d.vertices[3].y) / 2);
    };
    // Emitter at 50 plus the fixed offset of 100 gives x = 150.
    EXPECT_EQ(centre(drawn[0]), Vec2(150, 50));
    EXPECT_EQ(drawn[0].vertices[3].x - drawn[0].vertices[0].x, 4) << "the start size";

    // FREE: moving the emitter leaves the particle where it was emitted in the world.
    p->setPosition(250, 50);
    // A zero step lets the system take up the new position without ageing the particle.
    p->update(0.0f);
    drawn = drawOnce(root);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(centre(drawn[0]), Vec2(150, 50));

    p->setPositionType(ParticleSystem::PositionType::GROUPED);
    p->update(0.0f);
    drawn = drawOnce(root);
    // The same offset of 100 now counts from the moved emitter: 250 + 100 = 350.
    EXPECT_EQ(centre(drawn[0]), Vec2(350, 50)) << "grouped particles move with the emitter";
}

TEST(Particles, GravityAndRadiusModesMoveParticles) {
    auto* g = ParticleSystemQuad::createWithTotalParticles(1);
    configureStill(g);
    g->setGravity(Vec2(0, -100));
    g->setAngle(0);
    g->setSpeed(50);
    // The rate would allow two births in 0.2 s, but the capacity of one keeps a single particle to
    // follow.
    g->update(0.2f);  // one particle, born with speed 50 towards +x and moved in the same step
    ASSERT_EQ(g->getParticleCount(), 1);
    // A reference into the particle array, so it shows later updates. It keeps naming the same
    // particle because that one outlives the 0.7 s simulated; the start position is copied for the
    // same reason.
    const tParticle& gp = g->getParticles()[0];
    Vec2 start = gp.pos;
    for (int i = 0; i < 10; ++i)
        g->update(0.05f);
    EXPECT_NEAR(gp.modeA.dir.x, 50, 1e-3);
    EXPECT_NEAR(gp.modeA.dir.y, -100 * 0.7, 1e-3) << "gravity adds to the speed over the 0.7 s lived";
    // Another 0.5 s at speed 50 covers about 25, so 20 leaves room for the integration method.
    EXPECT_GT(gp.pos.x - start.x, 20);
    EXPECT_LT(gp.pos.y - start.y, -10);

    auto* r = ParticleSystemQuad::createWithTotalParticles(1);
    configureStill(r);
    r->setEmitterMode(ParticleSystem::Mode::RADIUS);
    r->setStartRadius(100);
    r->setEndRadius(0);
    r->setRotatePerSecond(90);
    r->setLife(1);
    r->update(0.15f);
    ASSERT_EQ(r->getParticleCount(), 1);
    const tParticle& rp = r->getParticles()[0];
    for (int i = 0; i < 5; ++i)
        r->update(0.1f);
    EXPECT_NEAR(rp.modeB.radius, 35, 1e-2) << "0.65 s into its 1 s life, 65 % of the way in";
    // Turning changes the direction but not the distance, so the position's length must equal the
    // radius.
    EXPECT_NEAR(rp.pos.getLength(), 35, 1e-2);
}

TEST(Particles, SameSeedSameParticles) {
    auto run = [] {
        // The engine is shared by everything that draws random numbers, so each run seeds it anew
        // right before creating its system.
        RandomHelper::getEngine().seed(4242);
        ParticleFire* fire = ParticleFire::create();
        for (int i = 0; i < 60; ++i)
            fire->update(1.0f / 60);
        std::vector<Vec2> out;
        for (int i = 0; i < fire->getParticleCount(); ++i)
            out.push_back(fire->getParticles()[i].pos);
        return out;
    };
    auto a = run(), b = run();
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    // Stops at the shorter list, so a difference in size is reported without reading past an end.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        EXPECT_EQ(a[i], b[i]) << i;
}

TEST(Particles, OpacityAndScaleOfTheSystemNodeApply) {
    Node* root = Node::create();
    auto* p = ParticleSystemQuad::createWithTotalParticles(10);
    configureStill(p);
    root->addChild(p);
    p->update(0.15f);
    p->setOpacity(128);
    auto drawn = drawOnce(root);
    ASSERT_EQ(drawn.size(), 1u);
    // The particle is opaque white, so the node's opacity of 128 arrives unchanged as the vertex
    // alpha.
    EXPECT_EQ(drawn[0].vertices[0].color.a, 128);
    // No update follows, so the scale has to take effect while drawing.
    p->setScale(0);
    drawn = drawOnce(root);
    EXPECT_EQ(drawn[0].vertices[0].x, drawn[0].vertices[3].x) << "a system at scale 0 shows nothing";
}
