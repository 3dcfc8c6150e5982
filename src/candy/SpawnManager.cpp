#include "candy/SpawnManager.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "candy/BigCandySprites.h"
#include "candy/BoardEffects.h"
#include "candy/CandyArt.h"
#include "candy/CandyPieces.h"
#include "candy/FiveEffectLight.h"
#include "candy/GiftCandySprite.h"
#include "candy/TimebombCandySprite.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "level/Level.h"

SpawnManager* SpawnManager::_instance = nullptr;

const char* const EFFECT_FILES[EFFECT_ID_COUNT] = {
    "",
    "effects/explode_normal.csb",
    "effects/explode_horizontal.csb",
    "effects/explode_vertical.csb",
    "effects/explode_diagonal.csb",
    "effects/explode_cross.csb",
    "effects/explode_hvmixed.csb",
    "effects/explode_bighorizontal.csb",
    "effects/explode_bigvertical.csb",
    "effects/explode_bigcross.csb",
    "effects/explode_bigdiagonal.csb",
    "effects/explode_fivenormal.csb",
    "effects/explode_paper.csb",
    "",
    "",
    "",
    "effects/convto_vertical_1.csb",
    "effects/convto_vertical_2.csb",
    "effects/convto_vertical_3.csb",
    "effects/convto_vertical_4.csb",
    "effects/convto_vertical_5.csb",
    "effects/convto_vertical_6.csb",
    "effects/convto_horizontal_1.csb",
    "effects/convto_horizontal_2.csb",
    "effects/convto_horizontal_3.csb",
    "effects/convto_horizontal_4.csb",
    "effects/convto_horizontal_5.csb",
    "effects/convto_horizontal_6.csb",
    "effects/convto_cross_1.csb",
    "effects/convto_cross_2.csb",
    "effects/convto_cross_3.csb",
    "effects/convto_cross_4.csb",
    "effects/convto_cross_5.csb",
    "effects/convto_cross_6.csb",
    "effects/convto_diagonal_1.csb",
    "effects/convto_diagonal_2.csb",
    "effects/convto_diagonal_3.csb",
    "effects/convto_diagonal_4.csb",
    "effects/convto_diagonal_5.csb",
    "effects/convto_diagonal_6.csb",
    "effects/convto_five.csb",
    "effects/convto_icecream.csb",
    "effects/explode_choco.csb",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

const engine::Color3B CANDY_TINTS[COLOR_COUNT + 1] = {
    {255, 255, 255}, {255, 0, 255}, {0, 255, 0},     {0, 0, 255},
    {255, 255, 0},   {255, 0, 0},   {127, 255, 255},
};

namespace {
// Longer than any picture name a piece takes ("images/candy/..." and a
// kind's name).
constexpr size_t PIECE_NAME_ROOM = 48;

const char* const ATLASES[] = {
    "images/img_candy.plist",   "images/img_board.plist", "images/img_ui.plist",
    "images/img_effects.plist", "images/mapnav.plist",
};

// How many nodes of each effect id start-up makes in advance: enough for
// the busiest cascade the board plays without making nodes mid-cascade.
int preloadCount(int id) {
    if (id == EFFECT_EXPLODE_NORMAL) return 64;
    if (id >= EFFECT_EXPLODE_HORIZONTAL && id <= EFFECT_EXPLODE_CROSS) return 20;
    if (id >= EFFECT_EXPLODE_HVMIXED && id <= EFFECT_EXPLODE_BIGDIAGONAL) return 1;
    if (id == EFFECT_EXPLODE_FIVENORMAL) return 20;
    if (id == EFFECT_EXPLODE_PAPER) return 10;
    if (id > EFFECT_CONVTO_VERTICAL && id <= EFFECT_CONVTO_DIAGONAL + COLOR_COUNT) return 16;
    if (id == EFFECT_CONVTO_FIVE || id == EFFECT_CONVTO_ICECREAM) return 1;
    if (id == EFFECT_EXPLODE_CHOCO) return 8;
    return 0;
}

// Replays the effect's animation from its first frame every time the node
// is attached under the running scene, so a pooled effect starts afresh.
class EffectNode : public engine::Node {
public:
    static EffectNode* create(const char* file) {
        engine::Node* content = candyart::loadScene(file);
        if (!content) return nullptr;
        auto* node = new EffectNode();
        node->_file = file;
        node->addChild(content);
        node->_content = content;
        node->autorelease();
        return node;
    }
    // Builds the timeline and takes the handles its tracks need on the
    // nodes they move, so that the first show makes nothing. Done for the
    // effects a level may reach (reserveForLevel), not for every effect
    // made at start-up: a timeline is over a kilobyte, and most of the
    // preloaded effects of a kind never show at once.
    void prepare() {
        if (_timeline) return;
        _timeline = candyart::loadTimeline(_file);
        candyart::timelineBind(_timeline.get(), _content);
    }
    void onEnter() override {
        engine::Node::onEnter();
        // One timeline for the node's whole life: a pooled effect enters
        // again and again, and replaying from the start is all a new
        // timeline would do, without its bindings to allocate each time.
        prepare();
        if (_timeline) {
            _content->stopAllActions();
            candyart::timelinePlayFromStart(_timeline.get(), false);
            _content->runAction(_timeline.get());
        }
    }

private:
    const char* _file = "";
    engine::Node* _content = nullptr;
    engine::RefPtr<engine::Action> _timeline;
};
}  // namespace

// ---------------------------------------------------------------------------
// The instance

SpawnManager* SpawnManager::getInstance() {
    if (!_instance) _instance = new SpawnManager();
    return _instance;
}

void SpawnManager::resetInstance() {
    delete _instance;
    _instance = nullptr;
}

SpawnManager::~SpawnManager() {
    clear();
}

// ---------------------------------------------------------------------------
// Pieces

CandySprite* SpawnManager::createCandySprite(int type) {
    CandySprite* piece = nullptr;
    switch (type) {
        case CANDY_SIMPLE:
            piece = ColorCandySprite::create();
            break;
        case CANDY_VERTICAL:
        case CANDY_HORIZONTAL:
            piece = HVCandySprite::create();
            break;
        case CANDY_DIAGONAL:
        case CANDY_CROSS:
            piece = CrossCandySprite::create();
            break;
        case CANDY_TIMEBOMB:
            piece = TimebombCandySprite::create();
            break;
        case CANDY_QUESTION:
            piece = QuestionCandySprite::create();
            break;
        case CANDY_GIFT:
            piece = GiftCandySprite::create();
            break;
        case CANDY_CHOCO:
            piece = ChocoCandySprite::create();
            break;
        case CANDY_CHOCO_TIMEBOMB:
            piece = ChocoTimebombCandySprite::create();
            break;
        case CANDY_FIVE:
            piece = FiveCandySprite::create();
            break;
        case CANDY_CAKE_1:
        case CANDY_CAKE_2:
        case CANDY_CAKE_3:
        case CANDY_CAKE_4:
        case CANDY_CAKE_5:
            piece = CakeCandySprite::create();
            break;
        case CANDY_ICECREAM:
            piece = IcecreamCandySprite::create();
            break;
        case CANDY_MILKBOTTLE:
            piece = MilkbottleCandySprite::create();
            break;
        case CANDY_IRONSTAR:
            piece = IronstarCandySprite::create();
            break;
        case CANDY_DROP_1:
        case CANDY_DROP_2:
            piece = DropCandySprite::create();
            break;
        case CANDY_BIGCAKE_MASTER:
            piece = BigCakeMasterCandySprite::create();
            break;
        case CANDY_BIGCAKE_SLAVE:
            piece = BigCakeSlaveCandySprite::create();
            break;
        case CANDY_BIGBREAD_MASTER:
            piece = BigBreadMasterCandySprite::create();
            break;
        case CANDY_BIGBREAD_SLAVE:
            piece = BigBreadSlaveCandySprite::create();
            break;
        case CANDY_PAPER_1:
        case CANDY_PAPER_2:
            piece = PaperCandySprite::create();
            break;
        case CANDY_MILK:
            piece = MilkCandySprite::create();
            break;
        default:
            return nullptr;
    }
    if (piece) {
        piece->initWithKind(CandyKind(type, 0), nullptr);
        BoardEffects::reserveBlur(piece);
        // A piece is dressed again on every hand-out, often in a longer name
        // than the one it was made with (a special of a colour).
        piece->reserveResourceName(PIECE_NAME_ROOM);
    }
    return piece;
}

CandySprite* SpawnManager::spawnCandySprite(CandyKind kind, PieceBoard* board) {
    const int type = kind.type;
    if (type <= CANDY_NONE || type >= CANDY_TYPE_COUNT) return nullptr;
    Pool<CandySprite>& pool = _candyPools[type];
    CandySprite* piece = pool.pop();
    if (piece) {
        // The same object in a new life: every weak handle taken in its last
        // life (a list still waiting, a light) must now see it as gone;
        // CandyHandle sees the new serial that initWithKind gives it.
        piece->renewIdentity();
    } else {
        piece = createCandySprite(type);
        if (!piece) return nullptr;
        own(piece);
    }
    // Upright before init, which may turn the piece (a standing loaf).
    piece->setRotation(0.0f);
    piece->initWithKind(kind, board);
    piece->setVisible(true);
    pool.noteTaken();
    piece->setPoolType(type);
    return piece;
}

void SpawnManager::returnCandySprite(CandySprite* piece) {
    if (!piece) return;
    const int type = piece->getKind().type;
    if (type < 0 || type >= CANDY_TYPE_COUNT) return;
    adopt(piece);
    // Counted back where it was taken from: a cake that lost layers is out
    // of the pool of the cake it was.
    const int from = piece->getPoolType();
    if (from >= 0 && from < CANDY_TYPE_COUNT) _candyPools[from].noteReturned();
    piece->setPoolType(-1);
    _candyPools[type].push(piece);
}

// ---------------------------------------------------------------------------
// Effects

engine::Node* SpawnManager::createEffect(int id, bool forPool) {
    if (id < 1 || id >= EFFECT_ID_COUNT) return nullptr;
    const char* file = EFFECT_FILES[id];
    if (!file || !*file) return nullptr;
    engine::Node* node = nullptr;
    const size_t length = std::strlen(file);
    if (length >= 5 && std::strcmp(file + length - 4, ".csb") == 0)
        node = EffectNode::create(file);
    else
        node = candyart::createFrameSprite(file);
    if (!node) return nullptr;
    if (forPool) {
        node->setUserData(id);
        own(node);
    }
    return node;
}

engine::Node* SpawnManager::spawnEffect(int id) {
    if (id < 1 || id >= EFFECT_ID_COUNT) return nullptr;
    engine::Node* node = _effectPools[id].pop();
    if (!node) node = createEffect(id, true);
    if (node) _effectPools[id].noteTaken();
    return node;
}

void SpawnManager::returnEffect(engine::Node* node) {
    if (!node) return;
    const int id = node->getUserData();
    if (id < 1 || id >= EFFECT_ID_COUNT) return;
    adopt(node);
    _effectPools[id].noteReturned();
    _effectPools[id].push(node);
}

FiveEffectLight* SpawnManager::spawnFiveEffectLight() {
    FiveEffectLight* light = _lightPool.pop();
    if (!light) {
        light = FiveEffectLight::create();
        if (light) own(light);
    }
    if (light) _lightPool.noteTaken();
    return light;
}

void SpawnManager::returnFiveEffectLight(FiveEffectLight* light) {
    if (!light) return;
    adopt(light);
    _lightPool.noteReturned();
    _lightPool.push(light);
}

engine::Node* SpawnManager::spawnFileEffect(std::string_view file, engine::Action*& timeline) {
    for (FileEffect& effect : _fileEffects) {
        if (effect.idle && effect.file == file) {
            effect.idle = false;
            timeline = effect.timeline.get();
            return effect.node;
        }
    }
    engine::Node* node = candyart::loadScene(file);
    engine::Action* made = node ? candyart::loadTimeline(file) : nullptr;
    if (!node || !made) return nullptr;
    own(node);
    _fileEffects.push_back(FileEffect{std::string(file), node, made, false});
    timeline = made;
    return node;
}

bool SpawnManager::returnFileEffect(engine::Node* node) {
    if (!node) return false;
    for (FileEffect& effect : _fileEffects) {
        if (effect.node != node) continue;
        engine::RefPtr<engine::Node> keep(node);
        // Detaching stops its timeline; the next show starts it afresh.
        node->removeFromParent();
        effect.idle = true;
        return true;
    }
    return false;
}

int SpawnManager::explosionEffectId(ExplosionAnimType anim, CandyKind kind) {
    switch (anim) {
        case EXPLODE_ANIM_BY_KIND:
            switch (kind.type) {
                case CANDY_NONE:
                    return EFFECT_NONE;
                case CANDY_VERTICAL:
                    return EFFECT_EXPLODE_VERTICAL;
                case CANDY_HORIZONTAL:
                    return EFFECT_EXPLODE_HORIZONTAL;
                case CANDY_DIAGONAL:
                    return EFFECT_EXPLODE_DIAGONAL;
                case CANDY_CROSS:
                    return EFFECT_EXPLODE_CROSS;
                case CANDY_PAPER_1:
                    return EFFECT_EXPLODE_PAPER;
                default:
                    return EFFECT_EXPLODE_NORMAL;
            }
        case EXPLODE_ANIM_NORMAL:
            return EFFECT_EXPLODE_NORMAL;
        case EXPLODE_ANIM_FIVE:
            return EFFECT_EXPLODE_FIVENORMAL;
        case EXPLODE_ANIM_HORIZONTAL:
            return EFFECT_EXPLODE_HORIZONTAL;
        case EXPLODE_ANIM_VERTICAL:
            return EFFECT_EXPLODE_VERTICAL;
        case EXPLODE_ANIM_CROSS:
            return EFFECT_EXPLODE_CROSS;
        case EXPLODE_ANIM_DIAGONAL:
            return EFFECT_EXPLODE_DIAGONAL;
        case EXPLODE_ANIM_HVMIXED:
            return EFFECT_EXPLODE_HVMIXED;
        case EXPLODE_ANIM_BIGHORIZONTAL:
            return EFFECT_EXPLODE_BIGHORIZONTAL;
        case EXPLODE_ANIM_BIGVERTICAL:
            return EFFECT_EXPLODE_BIGVERTICAL;
        case EXPLODE_ANIM_BIGCROSS:
            return EFFECT_EXPLODE_BIGCROSS;
        case EXPLODE_ANIM_BIGDIAGONAL:
            return EFFECT_EXPLODE_BIGDIAGONAL;
        default:
            return EFFECT_NONE;
    }
}

int SpawnManager::conversionEffectId(ConvertTo convertTo, CandyColor color) {
    // Each colour family is six ids wide; a colour outside 1..6 would land on
    // the neighbouring family's last id, so it gets no effect at all.
    const bool colored = color >= COLOR_1 && color <= COLOR_6;
    switch (convertTo) {
        case CONVERT_VERTICAL:
        case CONVERT_HORIZONTAL:
        case CONVERT_CROSS:
        case CONVERT_DIAGONAL:
            if (!colored) return EFFECT_NONE;
            break;
        default:
            break;
    }
    switch (convertTo) {
        case CONVERT_VERTICAL:
            return static_cast<int>(EFFECT_CONVTO_VERTICAL) + color;
        case CONVERT_HORIZONTAL:
            return static_cast<int>(EFFECT_CONVTO_HORIZONTAL) + color;
        case CONVERT_CROSS:
            return static_cast<int>(EFFECT_CONVTO_CROSS) + color;
        case CONVERT_DIAGONAL:
            return static_cast<int>(EFFECT_CONVTO_DIAGONAL) + color;
        case CONVERT_FIVE:
            return EFFECT_CONVTO_FIVE;
        case CONVERT_ICECREAM:
            return EFFECT_CONVTO_ICECREAM;
        case CONVERT_TIMEBOMB:
        case CONVERT_SIMPLE:
            return EFFECT_EXPLODE_CHOCO;
        default:
            return EFFECT_NONE;
    }
}

engine::Node* SpawnManager::spawnCandyExplosionEffect(ExplosionAnimType anim, CandyKind kind) {
    const int id = explosionEffectId(anim, kind);
    return id ? spawnEffect(id) : nullptr;
}

engine::Node* SpawnManager::spawnCandyConversionEffect(ConvertTo convertTo, CandyColor color) {
    const int id = conversionEffectId(convertTo, color);
    return id ? spawnEffect(id) : nullptr;
}

// ---------------------------------------------------------------------------
// Score labels

engine::Node* SpawnManager::createScoreLabel(int score, CandyColor color) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    engine::Node* label = candyart::createBitmapLabel(SCORE_FONT, text);
    if (!label) return nullptr;
    label->setColor(CANDY_TINTS[color <= COLOR_COUNT ? color : 0]);
    label->setScale(SCORE_LABEL_SCALE);
    own(label);
    return label;
}

engine::Node* SpawnManager::spawnScoreLabel(int score, CandyColor color) {
    engine::Node* label = _scoreLabelPool.pop();
    if (!label) {
        label = createScoreLabel(score, color);
        if (label) _scoreLabelPool.noteTaken();
        return label;
    }
    _scoreLabelPool.noteTaken();
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    candyart::setLabelText(label, text);
    label->setColor(CANDY_TINTS[color <= COLOR_COUNT ? color : 0]);
    label->setOpacity(255);
    return label;
}

void SpawnManager::returnScoreLabel(engine::Node* label) {
    if (!label) return;
    adopt(label);
    _scoreLabelPool.noteReturned();
    _scoreLabelPool.push(label);
}

// ---------------------------------------------------------------------------
// Start-up and end

void SpawnManager::preloadResources() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : ATLASES)
        frames->addSpriteFramesWithFile(atlas);
    for (int id = 1; id < EFFECT_ID_COUNT; ++id) {
        const int wanted = preloadCount(id);
        while (_effectPools[id].count() < wanted) {
            engine::Node* node = createEffect(id, true);
            // A missing effect file would never fill the pool: log it once
            // (createEffect did) and move on.
            if (!node) break;
            _effectPools[id].push(node);
        }
    }
    // A colour bomb sends one beam to every piece it takes, at once: enough
    // beams for a full board, sprites and all, so that no cascade makes one.
    while (_lightPool.count() < FIVE_LIGHT_PRELOAD) {
        FiveEffectLight* light = FiveEffectLight::create();
        if (!light) break;
        own(light);
        light->initWithPos(engine::Vec2::ZERO, engine::Vec2::ZERO);
        _lightPool.push(light);
    }
}

namespace {
// What any level may make even when no game before did: the specials a
// match leaves, their explosions and the conversions into them of the
// level's colours. A first special of a kind in a counted game would
// otherwise make its piece, or build its effect's timeline, in play.
constexpr int FIRST_USE_FLOOR = 2;

bool anyLevelMakes(int type) {
    return type == CANDY_VERTICAL || type == CANDY_HORIZONTAL || type == CANDY_CROSS ||
           type == CANDY_DIAGONAL || type == CANDY_FIVE;
}

bool levelShows(int id, const Level* level) {
    if (id >= EFFECT_EXPLODE_HORIZONTAL && id <= EFFECT_EXPLODE_FIVENORMAL) return true;
    if (id == EFFECT_CONVTO_FIVE) return true;
    if (!level) return false;
    for (int i = 0; i < level->getColorCount(); ++i) {
        const CandyColor color = level->getColor(i);
        for (ConvertTo to : {CONVERT_VERTICAL, CONVERT_HORIZONTAL, CONVERT_CROSS, CONVERT_DIAGONAL})
            if (SpawnManager::conversionEffectId(to, color) == id) return true;
    }
    return false;
}
}  // namespace

void SpawnManager::reserveForLevel(const Level* level, int cells) {
    for (int type = CANDY_NONE + 1; type < CANDY_TYPE_COUNT; ++type) {
        Pool<CandySprite>& pool = _candyPools[type];
        int target = pool.reserveTarget();
        if (anyLevelMakes(type)) target = std::max(target, FIRST_USE_FLOOR);
        pool.reserveRoom(target);
        while (pool.held() < target) {
            CandySprite* piece = createCandySprite(type);
            if (!piece) break;
            own(piece);
            pool.push(piece);
        }
        // Dressed once in each of the level's colours: a picture missing
        // from the atlases is reported now, once, rather than in play.
        if (anyLevelMakes(type) && level && pool.count() > 0) {
            CandySprite* piece = pool.at(pool.count() - 1);
            for (int i = 0; i < level->getColorCount(); ++i)
                piece->initWithKind(CandyKind(type, level->getColor(i)), nullptr);
            piece->initWithKind(CandyKind(type, 0), nullptr);
        }
    }
    for (int id = 1; id < EFFECT_ID_COUNT; ++id) {
        Pool<engine::Node>& pool = _effectPools[id];
        int target = pool.reserveTarget();
        if (levelShows(id, level)) target = std::max(target, FIRST_USE_FLOOR);
        // A colour bomb shows this on every piece of its colour at once:
        // about a colour's share of the board.
        if (id == EFFECT_EXPLODE_FIVENORMAL && level && level->getColorCount() > 0)
            target = std::max(target, cells / level->getColorCount() + RESERVE_MARGIN);
        pool.reserveRoom(target);
        while (pool.held() < target) {
            engine::Node* node = createEffect(id, true);
            if (!node) break;
            pool.push(node);
        }
        // Taking pops the last entries: those are the ones a game reaches.
        const int reach = std::min(pool.count(), target - pool.out());
        for (int i = pool.count() - 1; i >= pool.count() - reach; --i) {
            if (auto* effect = dynamic_cast<EffectNode*>(pool.at(i))) effect->prepare();
        }
    }
    {
        const int target = _scoreLabelPool.reserveTarget();
        _scoreLabelPool.reserveRoom(target);
        while (_scoreLabelPool.held() < target) {
            // Laid out for six digits: a shorter text later keeps the room.
            engine::Node* label = createScoreLabel(888888, COLOR_NONE);
            if (!label) break;
            _scoreLabelPool.push(label);
        }
    }
    // A colour bomb sends a beam to each piece it takes: once one has gone
    // off, a board-full of beams.
    const int lights = _lightPool.peak() == 0 ? 0 : std::max(_lightPool.reserveTarget(), cells);
    _lightPool.reserveRoom(lights);
    while (_lightPool.held() < lights) {
        FiveEffectLight* light = FiveEffectLight::create();
        if (!light) break;
        own(light);
        light->initWithPos(engine::Vec2::ZERO, engine::Vec2::ZERO);
        _lightPool.push(light);
    }
}

void SpawnManager::own(engine::Ref* object) {
    object->retain();
    _owned.insert(object);
}

void SpawnManager::adopt(engine::Ref* object) {
    // A pool entry must hold a reference, or the object could die while it
    // waits there: something made elsewhere (or before the last clear) is
    // taken over on its way in.
    if (_owned.find(object) == _owned.end()) own(object);
}

template <typename T>
static void emptyPool(SpawnManager::Pool<T>& pool) {
    while (pool.pop()) {
    }
    // What was out is no longer the manager's to count.
    pool.forgetUse();
}

void SpawnManager::clear() {
    for (auto& pool : _candyPools)
        emptyPool(pool);
    for (auto& pool : _effectPools)
        emptyPool(pool);
    emptyPool(_scoreLabelPool);
    emptyPool(_lightPool);
    _fileEffects.clear();
    // Objects still on screen hold the manager's reference too; dropping
    // only the pooled ones would leave those alive for ever.
    std::unordered_set<engine::Ref*> owned;
    owned.swap(_owned);
    for (engine::Ref* object : owned)
        object->release();
}
