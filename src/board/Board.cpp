// Board: building from the level, geometry, the initial fill, placing
// pieces and layers, and the grid slot bookkeeping.
#include "board/Board.h"

#include <cmath>

#include "board/BoardEvents.h"
#include "board/CandySource.h"
#include "candy/BigCandySprites.h"
#include "candy/CandyArt.h"
#include "candy/CandySprite.h"
#include "candy/CellBorder.h"
#include "candy/SpawnManager.h"
#include "candy/TimebombCandySprite.h"
#include "engine/ActionManager.h"
#include "engine/ActionPool.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "level/Level.h"

const float Board::scaleByWidth[10] = {0.0f, 1.5f,  1.5f, 1.5f,  1.4f,
                                       1.4f, 1.25f, 1.1f, 1.05f, 1.0f};
const float Board::scaleByHeight[10] = {0.0f, 1.5f,  1.5f, 1.5f,  1.4f,
                                        1.4f, 1.25f, 1.1f, 1.05f, 1.0f};

namespace {
constexpr int TILE_OPACITY = 160;
constexpr float BORDER_UNITS = 114.0f;
constexpr int LAYER_ROOM_PER_CELL = 4;
// Actions the board runs on itself at once beside the beams (delayed
// effects, sounds, flourish call-backs).
constexpr int BOARD_ACTION_ROOM = 16;

int clampSize(int n) {
    return n < 1 ? 1 : (n > Board::MAX_ROWS ? Board::MAX_ROWS : n);
}

// A looping scene mark (drop exit, portal ends); null when the file is missing.
engine::Node* loopingScene(const char* file) {
    engine::Node* node = candyart::loadScene(file);
    if (!node) return nullptr;
    if (engine::Action* timeline = candyart::loadTimeline(file)) {
        candyart::timelinePlayFromStart(timeline, true);
        node->runAction(timeline);
    }
    return node;
}
}  // namespace

Board* Board::create(Level* level, BoardEvents* events) {
    auto* board = new Board();
    if (!board->initWithLevel(level, events)) {
        board->release();
        return nullptr;
    }
    board->autorelease();
    return board;
}

Board::Board() = default;

BoardEvents& Board::host() const {
    static BoardEvents nobody;
    return events ? *events : nobody;
}

BoosterButtons* Board::getBoosterButtons() const {
    return host().getBoosterButtons();
}

Board::~Board() {
    clearPending();
    for (CandySource* source : sources)
        delete source;
    sources.clear();
    returnToPools();
}

void Board::returnToPools() {
    // The pools own every piece, effect and label they made for the whole
    // run; a board that goes while some are still on it hands them back,
    // or the next level could never reuse them.
    if (!spawner) return;  // never built
    // Asked afresh: the manager may have been replaced since the board was
    // built (tests reset it), and a stale pointer must not be used.
    SpawnManager* pools = SpawnManager::getInstance();
    auto drain = [](engine::Node* layer, const std::function<void(engine::Node*)>& give) {
        if (!layer) return;
        const std::vector<engine::Node*> shown = layer->getChildren();
        for (engine::Node* node : shown) {
            engine::RefPtr<engine::Node> keep(node);
            give(node);
        }
    };
    auto givePiece = [pools](engine::Node* node) {
        if (auto* piece = dynamic_cast<CandySprite*>(node)) {
            piece->removeFromParent();
            pools->returnCandySprite(piece);
            return true;
        }
        return false;
    };
    drain(pieceLayer, givePiece);
    drain(layers[LAYER_OVERLAYS], givePiece);
    drain(layers[LAYER_EFFECTS], [&](engine::Node* node) {
        if (givePiece(node)) return;
        if (pools->returnFileEffect(node)) return;
        const int id = node->getUserData();
        if (id >= 1 && id < EFFECT_ID_COUNT) {
            node->removeFromParent();
            pools->returnEffect(node);
        }
    });
    drain(layers[LAYER_SCORES], [pools](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            label->removeFromParent();
            pools->returnScoreLabel(label);
        }
    });
}

void Board::clearPending() {
    for (CandyList* list : pendingLists)
        CandyList::recycle(list);
    pendingLists.clear();
}

// ---------------------------------------------------------------------------
// Building

bool Board::initWithLevel(Level* lvl, BoardEvents* host) {
    engine::Layer::init();
    // The board is centred on its own origin: with no content box, that is
    // also the centre of any scale or rotation the scene gives it.
    setContentSize(engine::Size::ZERO);
    level = lvl;
    events = host;
    spawner = SpawnManager::getInstance();
    rows = level ? clampSize(level->getRows()) : 1;
    cols = level ? clampSize(level->getCols()) : 1;
    computeGeometry();
    createLayers();
    reserveForPlay();
    buildCells();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            decorateCell(cells[r][c]);
    }
    resetTurnState();
    initFill();
    return true;
}

void Board::reserveForPlay() {
    // Before the first piece: what the games before needed at their busiest
    // is made now, while the level loads, so that this game takes it all
    // from the pools and a frame of play rarely reaches the heap.
    const int cells = rows * cols;
    spawner->reserveForLevel(level, cells);
    reserveFlourishRoom(cells);
    reserveEffects();
    engine::ActionPool::reserveToPeaks();
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    actions->reserveToPeak();
    // A colour bomb's beams wait on the board, one per piece it takes, beside
    // the board's own few delayed effects.
    actions->reserveActions(this, static_cast<size_t>(cells + BOARD_ACTION_ROOM));
}

void Board::computeGeometry() {
    scale = std::min(scaleByWidth[cols], scaleByHeight[rows]);
    cellWidth = BASE_CELL_SIZE * scale;
    cellHeight = BASE_CELL_SIZE * scale;
    pieceScale = PIECE_SCALE * scale;
    left = -static_cast<float>(cols - 1) * cellWidth / 2.0f;
    top = static_cast<float>(rows - 1) * cellHeight / 2.0f;
}

void Board::createLayers() {
    // The flourishes animate the "root" node of the board effect scene, so
    // every layer lives inside it; without the file a plain node stands in.
    engine::Node* loaded = candyart::loadScene("effects/board_effect.csb");
    engine::Node* found = loaded ? loaded->getChildByName("root") : nullptr;
    if (found) {
        engine::RefPtr<engine::Node> keep(found);
        found->removeFromParent(false);
        root = found;
    } else {
        root = engine::Node::create();
        root->setName("root");
    }
    addChild(root);
    // Pieces, effects and labels come and go by the board-full during a
    // cascade: each layer has room for several board-fulls from the start.
    const size_t room = static_cast<size_t>(LAYER_ROOM_PER_CELL * rows * cols);
    for (int z = 0; z < LAYER_COUNT; ++z) {
        layers[z] = engine::Node::create();
        layers[z]->reserveChildren(room);
        root->addChild(layers[z], z);
    }
    // Pieces show only over the tiles: the tile layer is the stencil.
    pieceLayer = engine::ClippingNode::create(layers[LAYER_TILES]);
    pieceLayer->reserveChildren(room);
    layers[LAYER_PIECES]->addChild(pieceLayer);
}

void Board::buildCells() {
    for (CandySource* source : sources)
        delete source;
    sources.clear();
    for (int r = 0; r < MAX_ROWS; ++r) {
        for (int c = 0; c < MAX_COLS; ++c) {
            Cell& cell = cells[r][c];
            const CellInfo* info = level ? level->getCellInfo(r, c) : nullptr;
            if (info) {
                cell.initWithInfo(*info);
            } else {
                cell.initWithInfo(CellInfo());
                cell.row = r;
                cell.col = c;
            }
            cell.row = r;
            cell.col = c;
            cell.board = this;
            pieces[r][c] = nullptr;
            cellEffects[r][c] = nullptr;
            if (!isInside(r, c)) continue;
            if (info && !cell.isVoid && info->holeLink &&
                isInside(info->holeLink->row, info->holeLink->col))
                cell.holeLink = &cells[info->holeLink->row][info->holeLink->col];
            cell.up = isInside(r - 1, c) ? &cells[r - 1][c] : nullptr;
            cell.down = isInside(r + 1, c) ? &cells[r + 1][c] : nullptr;
            cell.left = isInside(r, c - 1) ? &cells[r][c - 1] : nullptr;
            cell.right = isInside(r, c + 1) ? &cells[r][c + 1] : nullptr;
            cell.upLeft = isInside(r - 1, c - 1) ? &cells[r - 1][c - 1] : nullptr;
            cell.upRight = isInside(r - 1, c + 1) ? &cells[r - 1][c + 1] : nullptr;
            if (cell.isSource && !cell.isVoid) {
                auto* source = new CandySource();
                source->initWithCell(&cell, this, level);
                cell.source = source;
                sources.append(source);
            }
        }
    }
}

void Board::decorateCell(Cell& cell) {
    const int r = cell.row;
    const int c = cell.col;
    const engine::Vec2 centre = getCellPosition(r, c);
    const CellInfo* info = level ? level->getCellInfo(r, c) : nullptr;
    if (!cell.isVoid) {
        engine::Sprite* tile = candyart::createFrameSprite("images/board/tile.png");
        tile->setPosition(centre);
        tile->setOpacity(TILE_OPACITY);
        const float h = tile->getContentSize().height;
        if (h > 0.0f) tile->setScale(cellHeight / h);
        layers[LAYER_TILES]->addChild(tile);
        addCellMarks(cell, centre);
        if (info && info->layer > 0) {
            if (CandySprite* layerPiece = spawnPiece(CandyKind(info->layerType(), 0, 0))) {
                layerPiece->setPosition(centre);
                layerPiece->setScale(pieceScale);
                layers[LAYER_OVERLAYS]->addChild(layerPiece);
                layerPiece->setCell(&cell);
                cell.overlays.append(layerPiece);
            }
        }
        if (info) addConveyerBelt(cell, *info, centre);
        engine::Node* effect = candyart::loadScene("effects/candy_effect.csb");
        if (!effect) effect = engine::Node::create();
        effect->setPosition(centre);
        effect->setScale(scale);
        layers[LAYER_EFFECTS]->addChild(effect);
        cellEffects[r][c] = effect;
        showCandyEffect(r, c, "hide", false);
    }
    addCellBorder(cell);
}

// The drop-exit and portal marks of a playable cell.
void Board::addCellMarks(const Cell& cell, engine::Vec2 centre) {
    auto mark = [this, centre](const char* file, float markScale, float dy) {
        if (engine::Node* node = loopingScene(file)) {
            node->setScale(markScale);
            node->setPosition(centre + engine::Vec2(0.0f, dy * cellHeight));
            layers[LAYER_MARKS]->addChild(node);
        }
    };
    if (cell.dropExit && !cell.forcedSource) mark("scene/drop_box.csb", 0.7f * scale, -0.5f);
    if (cell.holeEnterId >= 1) {
        mark("scene/hole_enter.csb", scale, -0.4f);
    } else if (cell.holeOutId >= 1) {
        mark("scene/hole_out.csb", scale, 0.4f);
    }
}

// A belt whose next cell lies on the board on a playable cell.
void Board::addConveyerBelt(Cell& cell, const CellInfo& info, engine::Vec2 centre) {
    const IntVec2 next = info.conveyerNext;
    if (info.conveyer == CONVEYER_NONE || !isInside(next.row, next.col) ||
        cells[next.row][next.col].isVoid)
        return;
    cell.conveyerNext = next;
    const ConveyerImage belt = conveyerImage(info.conveyer);
    if (!belt.image) return;
    engine::Sprite* sprite = candyart::createFrameSprite(belt.image);
    const float bh = sprite->getContentSize().height;
    const float k = bh > 0.0f ? cellHeight / bh : 1.0f;
    sprite->setScale(belt.mirrored ? -k : k, k);
    sprite->setRotation(belt.rotation);
    sprite->setPosition(centre);
    layers[LAYER_TILES]->addChild(sprite);
}

void Board::addCellBorder(const Cell& cell) {
    // A neighbour outside the board counts as void without borders.
    struct Side {
        bool inside;
        int borders;
        bool isVoid;
    };
    auto side = [this](int r, int c) {
        if (!isInside(r, c)) return Side{false, 0, true};
        return Side{true, cells[r][c].borders, cells[r][c].isVoid};
    };
    auto voidAt = [this](int r, int c) { return !isInside(r, c) || cells[r][c].isVoid; };
    const int r = cell.row;
    const int c = cell.col;
    const Side l = side(r, c - 1), rt = side(r, c + 1), u = side(r - 1, c), d = side(r + 1, c);
    CellBorder* border = CellBorder::create();
    border->setPosition(getCellPosition(r, c));
    border->setScale(cellWidth / BORDER_UNITS, cellHeight / BORDER_UNITS);
    border->initWithInfo(cell.borders, cell.isVoid, l.inside, l.borders, l.isVoid, rt.inside,
                         rt.borders, rt.isVoid, u.inside, u.borders, u.isVoid, d.inside, d.borders,
                         d.isVoid, voidAt(r - 1, c - 1), voidAt(r + 1, c - 1), voidAt(r + 1, c + 1),
                         voidAt(r - 1, c + 1));
    layers[LAYER_BORDERS]->addChild(border);
}

void Board::resetTurnState() {
    phase = PHASE_START;
    quietCount = 0;
    tickTimer = 0.0f;
    hintTimer = 0.0f;
    firstTurnDone = false;
    skipNewTurn = false;
    beforeTurnDone = false;
    skipFirstBeforeTurn = true;
    inputEnabled = false;
    shuffling = false;
    boosterTargetMode = false;
    movesMade = 0;
    cascadeCount = 0;
    turnScore = 0;
    movingCount = 0;
    pendingAnimations = 0;
    selectedCandy = nullptr;
    swapTarget = nullptr;
    hintCandies.clear();
    hintSwap = -1;
    clearPending();
}

void Board::initFill() {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = cells[r][c];
            if (cell.isVoid) continue;
            const CellInfo* info = level->getCellInfo(r, c);
            const int v = info->startPiece;
            if (v == 99) continue;
            // Never hand the cell the colour of a ready-made pair above or to
            // the left: the random fill must not start with a line of three.
            int avoidUp = 0;
            int avoidLeft = 0;
            if (r > 1 && pieces[r - 1][c] && pieces[r - 2][c] &&
                pieces[r - 1][c]->getColor() == pieces[r - 2][c]->getColor())
                avoidUp = pieces[r - 1][c]->getColor();
            if (c > 1 && pieces[r][c - 1] && pieces[r][c - 2] &&
                pieces[r][c - 1]->getColor() == pieces[r][c - 2]->getColor())
                avoidLeft = pieces[r][c - 1]->getColor();
            const CandyKind drawn = level->generateNewColor(avoidUp, avoidLeft);
            CandyKind kind;
            if (v >= 0 && v <= 69) {
                const int color = v % 7;
                kind = CandyKind(v / 7 + 1, color == 0 ? drawn.color : color, 0);
            } else if (v >= 70 && v <= 84) {
                kind = CandyKind(v - 59, 0, 0);
            } else {
                continue;
            }
            // A lying or standing big loaf, as the level file says.
            if (kind.type == CANDY_BIGBREAD_MASTER || kind.type == CANDY_BIGBREAD_SLAVE)
                kind.extra = info->startKind().kind.extra;
            level->onInitCandySpawn(kind);
            addNewCandy(r, c, kind, info->bombTimer);
        }
    }
}

// ---------------------------------------------------------------------------
// Pieces

CandySprite* Board::spawnPiece(CandyKind kind) {
    return spawner ? spawner->spawnCandySprite(kind, this) : nullptr;
}

CandySprite* Board::addNewCandy(int r, int c, CandyKind kind, int bombTimer) {
    if (!isInside(r, c)) return nullptr;
    CandySprite* piece = spawnPiece(kind);
    if (!piece) return nullptr;
    piece->setPosition(getCellPosition(r, c));
    piece->setScale(pieceScale);
    piece->setCell(&cells[r][c]);
    const int type = piece->getType();
    if (type == CANDY_BIGCAKE_SLAVE || type == CANDY_BIGBREAD_SLAVE) {
        if (!attachBigSlave(piece, r, c)) {
            // A broken level file: a block cell without its anchor. Leaving
            // it out keeps the board playable (the level checker reports it).
            engine::logWarning(
                "board: level %d cell (%d, %d): big piece part without its anchor, left out",
                level ? level->getNumber() : 0, r, c);
            piece->setCell(nullptr);
            spawner->returnCandySprite(piece);
            return nullptr;
        }
    }
    addChildCandy(piece);
    pieces[r][c] = piece;
    // A bomb written without a countdown keeps the one its piece starts with
    // (1); set to 0 it would count past the 0 that ends the level.
    if ((type == CANDY_TIMEBOMB || type == CANDY_CHOCO_TIMEBOMB) && bombTimer > 0)
        static_cast<TimebombCandySprite*>(piece)->setTime(bombTimer);
    if (type == CANDY_BIGCAKE_MASTER) {
        piece->setPosition(getCellPosition(r, c) +
                           engine::Vec2(cellWidth / 2.0f, -cellHeight / 2.0f));
    } else if (type == CANDY_BIGBREAD_MASTER) {
        const engine::Vec2 shift = kind.extra == 0 ? engine::Vec2(1.5f * cellWidth, 0.0f)
                                                   : engine::Vec2(0.0f, -1.5f * cellHeight);
        piece->setPosition(getCellPosition(r, c) + shift);
    }
    return piece;
}

bool Board::attachBigSlave(CandySprite* slave, int r, int c) {
    const bool cake = slave->getType() == CANDY_BIGCAKE_SLAVE;
    const int masterType = cake ? CANDY_BIGCAKE_MASTER : CANDY_BIGBREAD_MASTER;
    IntVec2 candidates[3];
    if (cake) {
        candidates[0] = {r, c - 1};
        candidates[1] = {r - 1, c};
        candidates[2] = {r - 1, c - 1};
    } else {
        const bool standing = slave->getKind().extra != 0;
        for (int k = 1; k <= 3; ++k)
            candidates[k - 1] = standing ? IntVec2(r - k, c) : IntVec2(r, c - k);
    }
    for (const IntVec2& p : candidates) {
        CandySprite* anchor = getCandy(p.row, p.col);
        if (anchor && anchor->getType() == masterType) {
            static_cast<BigSlaveCandySprite*>(slave)->attachToMaster(
                static_cast<BigMasterCandySprite*>(anchor));
            return true;
        }
    }
    return false;
}

void Board::addChildCandy(CandySprite* piece) {
    if (!piece) return;
    pieceLayer->addChild(piece);
    blurIfAnimating(piece);
}

CandySprite* Board::addNewFixed(Cell& cell, CandyKind kind, bool force) {
    if (!force) {
        for (CandySprite* layerPiece : cell.overlays) {
            if (layerPiece && layerPiece->getKind() == kind) return nullptr;
        }
    }
    CandySprite* layerPiece = spawnPiece(kind);
    if (!layerPiece) return nullptr;
    layerPiece->setPosition(getCellPosition(cell.row, cell.col));
    layerPiece->setScale(LAYER_SCALE * scale);
    layers[LAYER_OVERLAYS]->addChild(layerPiece);
    layerPiece->setCell(&cell);
    cell.overlays.append(layerPiece);
    return layerPiece;
}

void Board::notifyCandyDeath(int r, int c) {
    if (isInside(r, c)) pieces[r][c] = nullptr;
}

int Board::getCells(const std::function<bool(const Cell&)>& pred, List<Cell*>& out) {
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (pred(cells[r][c])) {
                out.append(&cells[r][c]);
                ++n;
            }
        }
    }
    return n;
}

int Board::getAliveCandies(List<CandySprite*>& out) {
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieces[r][c];
            if (piece && !piece->isDying()) {
                out.append(piece);
                ++n;
            }
        }
    }
    return n;
}

// ---------------------------------------------------------------------------
// Geometry

bool Board::getInBoardPos(engine::Vec2 point, IntVec2* out) const {
    const float fr = (top - point.y) / cellHeight + 0.5f;
    const float fc = (point.x - left) / cellWidth + 0.5f;
    // Far-off or broken points (a converted NaN or a huge value) are off the
    // board; converting them to int would be undefined.
    if (!(std::fabs(fr) < 1000.0f && std::fabs(fc) < 1000.0f)) return false;
    const int r = static_cast<int>(fr);
    const int c = static_cast<int>(fc);
    if (out) *out = IntVec2(r, c);
    return r >= 0 && r < rows && c >= 0 && c < cols;
}

bool Board::getNeighborPos(const IntVec2& pos, Direction dir, IntVec2* out) const {
    if (dir == DIR_NONE) return false;
    const IntVec2 next = stepPos(pos, dir);
    if (next == IntVec2::MINUS_ONE) return false;
    if (out) *out = next;
    return isInside(next.row, next.col);
}

Direction Board::getDirection(engine::Vec2 v) {
    return swipeDirection(v.x, v.y);
}

void Board::notifyCandyMoveStart(CandySprite* piece, Cell* cell) {
    ++movingCount;
    // Only its own slot: a piece that already landed there stays.
    if (cell && isInside(cell->row, cell->col) && pieces[cell->row][cell->col] == piece)
        pieces[cell->row][cell->col] = nullptr;
}

void Board::notifyCandyMoveEnd(CandySprite* piece, Cell* cell) {
    --movingCount;
    if (cell && isInside(cell->row, cell->col)) pieces[cell->row][cell->col] = piece;
}
