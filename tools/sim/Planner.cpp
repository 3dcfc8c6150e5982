// The planner bot: every candidate swap played out on a forked copy of the
// game. See Planner.h.
#include "Planner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ostream>
#include <vector>

#include "SimTool.h"
#include "app/Math.h"
#include "board/Board.h"
#include "candy/CandySprite.h"
#include "engine/FixedStepClock.h"
#include "engine/Random.h"
#include "level/Level.h"
#include "scene/GameState.h"

namespace simtool {

namespace {

// The special families a pair target asks for, or -1 for a target that is
// not a pair: stripe 0, diagonal 1, cross 2, colour bomb 3.
void pairOf(int code, int& a, int& b) {
    static const int pairs[10][2] = {{2, 2}, {2, 1}, {2, 0}, {2, 3}, {0, 0},
                                     {0, 1}, {0, 3}, {1, 1}, {1, 3}, {3, 3}};
    a = b = -1;
    if (code < TARGET_CROSS_CROSS || code > TARGET_FIVE_FIVE) return;
    a = pairs[code - TARGET_CROSS_CROSS][0];
    b = pairs[code - TARGET_CROSS_CROSS][1];
}

int familyOf(int type) {
    switch (type) {
        case CANDY_VERTICAL:
        case CANDY_HORIZONTAL:
            return 0;
        case CANDY_DIAGONAL:
            return 1;
        case CANDY_CROSS:
            return 2;
        case CANDY_FIVE:
            return 3;
        default:
            return -1;
    }
}

// A pair is built over several moves: each of its two specials standing on
// the board is a quarter of the way (two of a kind for a pair of the same).
double pairCredit(int code, const int families[4]) {
    int a = 0;
    int b = 0;
    pairOf(code, a, b);
    if (a < 0) return 0.0;
    if (a == b) return 0.25 * std::min(families[a], 2);
    return 0.25 * ((families[a] > 0 ? 1 : 0) + (families[b] > 0 ? 1 : 0));
}

}  // namespace

double targetNeed(const Level& level, const Board& board) {
    int families[4] = {0, 0, 0, 0};
    for (int r = 0; r < board.getRows(); ++r)
        for (int c = 0; c < board.getCols(); ++c)
            if (const CandySprite* p = board.getCandy(r, c); p && familyOf(p->getType()) >= 0)
                ++families[familyOf(p->getType())];
    double need = 0.0;
    for (int i = 0; i < level.getTargetCount(); ++i) {
        const LevelTarget& t = level.getTarget(i);
        const int asked = std::max(1, level.getTargetDef(i).count);
        if (t.count <= 0) continue;
        // The credit stays below one piece of the count: a pair on the
        // board is never worth as much as a pair fired.
        need += (static_cast<double>(t.count) - pairCredit(t.code, families)) / asked;
        if (t.code != TARGET_DROP_1 && t.code != TARGET_DROP_2) continue;
        // An ingredient halfway down is half a share of the way out; the
        // rows, not the exits, are the measure, so a wall in the way is not
        // seen (a person reads the board the same way at a glance).
        const int type = t.code == TARGET_DROP_1 ? CANDY_DROP_1 : CANDY_DROP_2;
        const int rows = board.getRows();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < board.getCols(); ++c) {
                const CandySprite* p = board.getCandy(r, c);
                if (!p || p->getType() != type) continue;
                need += 0.5 * static_cast<double>(rows - 1 - r) / rows / asked;
            }
    }
    return need;
}

void SwapOutcome::add(const SwapOutcome& o) {
    played += o.played;
    won += o.won;
    lost += o.lost;
    need += o.need;
    score += o.score;
}

bool isBetterOutcome(const SwapOutcome& a, const SwapOutcome& b) {
    if (a.played != b.played) return a.played > b.played;
    if (a.won != b.won) return a.won > b.won;
    if (a.lost != b.lost) return a.lost < b.lost;
    // Shares are sums of small fractions: a difference below this is the
    // same progress reached by another road.
    constexpr double SAME = 1e-9;
    if (a.need < b.need - SAME) return true;
    if (a.need > b.need + SAME) return false;
    return a.score > b.score;
}

namespace {

void entryCell(const Board& board, int entry, int& row, int& col, Direction& dir) {
    const int k = entry / 2;
    row = k / board.getCols();
    col = k % board.getCols();
    dir = entry % 2 == 0 ? DIR_RIGHT : DIR_DOWN;
}

// In the copy: the swap, then steps until the board waits again or the level
// is decided (a win's finale is not played: the win is what counts).
SwapOutcome playInCopy(Session& s, int entry, uint32_t refillSeed) {
    Math::seed(refillSeed);
    engine::Random::getInstance()->seed(refillSeed);
    Board* board = s.getBoard();
    int row = 0;
    int col = 0;
    Direction dir = DIR_RIGHT;
    entryCell(*board, entry, row, col, dir);
    s.startSwap(row, col, dir);
    // As long as the session's own wait for a move to come to rest.
    const int limit = static_cast<int>(std::ceil(120.0 / engine::FixedStepClock::STEP));
    for (int i = 0; i < limit; ++i) {
        s.frames(1);
        if (GameState::_isEnded || s.isIdle() || s.isOfferOpen()) break;
    }
    const Level& level = *s.getLevel();
    SwapOutcome o;
    o.played = 1;
    o.won = level.isSuccess() ? 1 : 0;
    o.lost = !o.won && (GameState::_isEnded || s.isOfferOpen()) ? 1 : 0;
    o.need = targetNeed(level, *board);
    o.score = level.getScore();
    return o;
}

}  // namespace

SwapOutcome playOut(Session& s, int entry, uint32_t refillSeed) {
    SwapOutcome none;
    int fds[2];
    if (pipe(fds) != 0) return none;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return none;
    }
    if (pid == 0) {
        close(fds[0]);
        const SwapOutcome o = playInCopy(s, entry, refillSeed);
        const char* p = reinterpret_cast<const char*>(&o);
        size_t left = sizeof o;
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        // No destructors, no flushed buffers, no exit handlers: the copy
        // shares the parent's open files and must leave them as they were.
        _exit(0);
    }
    close(fds[1]);
    SwapOutcome o;
    char* p = reinterpret_cast<char*>(&o);
    size_t got = 0;
    while (got < sizeof o) {
        const ssize_t n = read(fds[0], p + got, sizeof o - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return got == sizeof o ? o : none;
}

bool plannerMove(Session& s, std::ostream* record) {
    if (!s.isIdle()) return false;
    Board* board = s.getBoard();
    static int scores[2 * Board::MAX_ROWS * Board::MAX_COLS];
    static int ranks[2 * Board::MAX_ROWS * Board::MAX_COLS];
    const int n = board->getSwapPossibilities(scores, ranks);
    if (n <= 0 || scores[ranks[0]] <= 0) return false;
    // The greedy choice first, so that among equals the planner plays what
    // the hint shows; then the others in board order.
    std::vector<int> candidates{ranks[0]};
    for (int e = 0; e < n; ++e)
        if (e != ranks[0] && scores[e] > 0) candidates.push_back(e);
    // One refill seed per move of the game, shared by its candidates.
    const uint32_t refillSeed =
        s.getSeed() * 2654435761u ^ (static_cast<uint32_t>(board->movesMade) + 1u) * 40503u;
    int best = candidates[0];
    SwapOutcome bestOutcome;
    for (const int e : candidates) {
        SwapOutcome o;
        for (int k = 0; k < PLAYOUTS; ++k)
            o.add(playOut(s, e, refillSeed + static_cast<uint32_t>(k) * 7919u));
        if (isBetterOutcome(o, bestOutcome)) {
            best = e;
            bestOutcome = o;
        }
        // Nothing beats a win whatever falls.
        if (bestOutcome.won == PLAYOUTS) break;
    }
    int row = 0;
    int col = 0;
    Direction dir = DIR_RIGHT;
    entryCell(*board, best, row, col, dir);
    if (record)
        *record << "swap " << row << " " << col << (dir == DIR_RIGHT ? " right" : " down") << "\n";
    return s.swap(row, col, dir);
}

}  // namespace simtool
