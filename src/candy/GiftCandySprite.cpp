#include "candy/GiftCandySprite.h"

#include "app/Math.h"
#include "candy/CandyArt.h"
#include "candy/PieceBoard.h"
#include "engine/Actions.h"
#include "engine/Ease.h"

BoosterButtons* GiftCandySprite::_boosterButtons = nullptr;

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
    if (!_board || !layer || !_boosterButtons) {
        // No play scene (headless rules): there is no button to fly to and
        // no booster to add to. The death still runs its course.
        if (_board) _board->beginDeathAnimation();
        if (done) done();
        return;
    }
    _board->beginDeathAnimation();
    engine::RefPtr<GiftCandySprite> keep(this);
    const engine::Vec2 from = getPosition();
    const engine::Vec2 to =
        _board->toBoardSpace(_boosterButtons->getBoosterButtonWorldPosition(index));
    removeFromParent();
    layer->addChild(this);
    // The apex lies above the gift: it pops up before it drops into the bar.
    auto* arc = candyart::parabolicArc(1.0f, from, to, from.y + _board->getCellHeight());
    auto* flight = engine::Spawn::create({engine::Ease::create(arc, engine::TweenType::SINE_IN),
                                          engine::ScaleTo::create(0.8f, 0.5f)});
    auto* land = engine::CallFunc::create([index, done = std::move(done)] {
        // The scene may have gone meanwhile; ask again instead of keeping it.
        if (BoosterButtons* buttons = GiftCandySprite::getBoosterButtons())
            buttons->incBoosterOnceCount(index);
        if (done) done();
    });
    runAction(engine::Sequence::create({flight, land}));
}
