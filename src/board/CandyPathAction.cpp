// The engine side of a path: its steps as timed moves on the board.
#include "board/Board.h"
#include "board/CandyPath.h"
#include "engine/ActionList.h"
#include "engine/Actions.h"

engine::FiniteTimeAction* CandyPath::makeAction(const Board& board, engine::Callback done) const {
    // Most routes are one to three motions; with the four parts of the
    // bounce they fit the list's inline room, and the sequence keeps its
    // own copy inline too.
    engine::ActionList<engine::FiniteTimeAction*, 12> actions;
    const float w = board.getCellWidth();
    const float h = board.getCellHeight();
    for (int i = _count; i-- > 0;) {
        const int kind = stepKind(_data[i]);
        if (kind > STEP_PORTAL) continue;
        const Motion m = motionOf(_data[i]);
        switch (kind) {
            case STEP_SPAWN:
                actions.push_back(engine::DelayTime::create(m.duration));
                break;
            case STEP_PORTAL: {
                // Into the cell above the exit, from where the last fall starts.
                const engine::Vec2 above =
                    board.getCellPosition(m.jumpCell.row - 1, m.jumpCell.col);
                actions.push_back(engine::Place::create(above));
                break;
            }
            default:
                actions.push_back(
                    engine::MoveBy::create(m.duration, engine::Vec2(m.dx * w, m.dy * h)));
                break;
        }
    }
    // The landing bounce: squash, land, stretch, rest. The piece counts as
    // landed after the first squeeze; the rest plays on its own.
    const float s = board.getCandyScale();
    actions.push_back(engine::ScaleTo::create(BOUNCE_TIME, 1.15f * s, 0.82f * s));
    actions.push_back(engine::CallFunc::create(std::move(done)));
    actions.push_back(engine::ScaleTo::create(BOUNCE_TIME, 0.82f * s, 1.15f * s));
    actions.push_back(engine::ScaleTo::create(BOUNCE_TIME, s, s));
    return engine::Sequence::create(actions.begin(), actions.size());
}

engine::FiniteTimeAction* Board::makeRouteAction(const PieceRoute& route, Callback done) const {
    return static_cast<const CandyPath&>(route).makeAction(*this, std::move(done));
}
