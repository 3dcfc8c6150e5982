#include "candy/GiftCandySprite.h"

#include "app/Math.h"
#include "candy/CandyArt.h"
#include "candy/PieceBoard.h"
#include "engine/Actions.h"
#include "engine/Ease.h"
#include "engine/Ref.h"

GiftCandySprite* GiftCandySprite::create() {
    auto* piece = new GiftCandySprite();
    if (!piece->init()) {
        piece->release();
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

void GiftCandySprite::playExplosionAnimation(Callback done) {
    showExplosionEffect(getPosition());
    const int index = Math::random(4);
    engine::Node* layer = _board ? _board->getLayer(6) : nullptr;
    BoosterButtons* bar = _board ? _board->getBoosterButtons() : nullptr;
    if (!_board || !layer || !bar) {
        // No play scene (headless rules): there is no button to fly to and
        // no booster to add to. The death still runs its course.
        if (_board) _board->beginDeathAnimation();
        if (done) done();
        return;
    }
    _board->beginDeathAnimation();
    engine::RefPtr<GiftCandySprite> keep(this);
    const engine::Vec2 from = getPosition();
    const engine::Vec2 to = _board->toBoardSpace(bar->getBoosterButtonWorldPosition(index));
    removeFromParent();
    layer->addChild(this);
    // The apex lies above the gift: it pops up before it drops into the bar.
    auto* arc = candyart::parabolicArc(1.0f, from, to, from.y + _board->getCellHeight());
    auto* flight = engine::Spawn::create({engine::Ease::create(arc, engine::TweenType::SINE_IN),
                                          engine::ScaleTo::create(0.8f, 0.5f)});
    // The scene, or the whole board, may have gone meanwhile: the board is
    // asked again, and only while its effect layer still lives.
    PieceBoard* board = _board;
    engine::WeakRef<engine::Node> onBoard(layer);
    auto* land = engine::CallFunc::create([index, board, onBoard, done = std::move(done)] {
        if (onBoard.get())
            if (BoosterButtons* buttons = board->getBoosterButtons())
                buttons->incBoosterOnceCount(index);
        if (done) done();
    });
    runAction(engine::Sequence::create({flight, land}));
}
