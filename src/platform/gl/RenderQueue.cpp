#include "platform/gl/RenderQueue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/gl/Texture.h"

namespace platform {

bool DrawCommand::operator==(const DrawCommand& o) const {
    return kind == o.kind && textureSerial == o.textureSerial && effect == o.effect &&
           blend == o.blend && firstQuad == o.firstQuad && quadCount == o.quadCount &&
           alphaThreshold == o.alphaThreshold && inverted == o.inverted && rect == o.rect &&
           maskBegin == o.maskBegin && maskEnd == o.maskEnd;
}

void RenderQueue::clear() {
    _vertices.clear();
    _quadEffects.clear();
    _commands.clear();
    _effects.clear();
    _programs.clear();
    _openMasks.clear();
    _openScissors = 0;
}

int RenderQueue::effectIndex(const ShaderEffect* effect) {
    if (!effect) return -1;
    for (size_t i = 0; i < _effects.size(); ++i)
        if (_effects[i] == *effect) return static_cast<int>(i);
    int program = static_cast<int>(_effects.size());
    for (size_t i = 0; i < _effects.size(); ++i) {
        if (_effects[i].fragmentFile == effect->fragmentFile) {
            program = static_cast<int>(i);
            break;
        }
    }
    _effects.push_back(*effect);
    _programs.push_back(program);
    return static_cast<int>(_effects.size() - 1);
}

int RenderQueue::programOf(int effect) const {
    return effect < 0 ? -1 : _programs[static_cast<size_t>(effect)];
}

namespace {

// Whether one draw call can serve quads of both programs: the same one, or
// plain quads beside effect quads (the effect's program draws them plainly).
bool goTogether(int a, int b) {
    return a == b || a < 0 || b < 0;
}

int joined(int a, int b) {
    return a < 0 ? b : a;
}

}  // namespace

void RenderQueue::addQuad(const Texture* texture, const engine::Vec2 corners[4],
                          const engine::Vec2 uv[4], engine::Color4B color, BlendMode blend,
                          const ShaderEffect* effect) {
    if (!texture || color.a == 0) return;
    const int index = effectIndex(effect);
    const int program = programOf(index);
    auto quad = static_cast<std::uint32_t>(_vertices.size() / 4);
    DrawCommand* last = _commands.empty() ? nullptr : &_commands.back();
    if (last && last->kind == DrawCommand::QUADS && last->textureSerial == texture->serial &&
        goTogether(last->effect, program) && last->blend == blend) {
        ++last->quadCount;
        last->effect = joined(last->effect, program);
    } else {
        DrawCommand command;
        command.kind = DrawCommand::QUADS;
        command.texture = texture;
        command.textureSerial = texture->serial;
        command.effect = program;
        command.blend = blend;
        command.firstQuad = quad;
        command.quadCount = 1;
        _commands.push_back(command);
    }
    auto premultiply = [&](std::uint8_t c) {
        return static_cast<std::uint8_t>((c * unsigned(color.a) + 127) / 255);
    };
    for (int i = 0; i < 4; ++i) {
        _vertices.push_back(Vertex{corners[i].x, corners[i].y, uv[i].x, uv[i].y,
                                   premultiply(color.r), premultiply(color.g), premultiply(color.b),
                                   color.a});
    }
    _quadEffects.push_back(index);
}

void RenderQueue::beginMask(float alphaThreshold, bool inverted) {
    DrawCommand command;
    command.kind = DrawCommand::MASK_BEGIN;
    command.alphaThreshold = alphaThreshold;
    command.inverted = inverted;
    _openMasks.push_back(static_cast<std::uint32_t>(_commands.size()));
    _commands.push_back(command);
}

void RenderQueue::endMask() {
    if (_openMasks.empty()) return;
    DrawCommand command;
    command.kind = DrawCommand::MASK_END;
    command.inverted = _commands[_openMasks.back()].inverted;
    _commands.push_back(command);
}

void RenderQueue::popMask() {
    if (_openMasks.empty()) return;
    std::uint32_t begin = _openMasks.back();
    _openMasks.pop_back();
    // The mask's quads are the commands between its begin and its end.
    std::uint32_t end = begin + 1;
    int depth = 0;
    while (end < _commands.size()) {
        const DrawCommand& c = _commands[end];
        if (c.kind == DrawCommand::MASK_BEGIN) ++depth;
        if (c.kind == DrawCommand::MASK_END) {
            if (depth == 0) break;
            --depth;
        }
        ++end;
    }
    DrawCommand command;
    command.kind = DrawCommand::MASK_POP;
    command.maskBegin = begin + 1;
    command.maskEnd = end;
    command.alphaThreshold = _commands[begin].alphaThreshold;
    command.inverted = _commands[begin].inverted;
    _commands.push_back(command);
}

void RenderQueue::pushScissor(const engine::Rect& designRect) {
    DrawCommand command;
    command.kind = DrawCommand::SCISSOR_PUSH;
    command.rect = designRect;
    _commands.push_back(command);
    ++_openScissors;
}

void RenderQueue::popScissor() {
    if (_openScissors == 0) return;
    DrawCommand command;
    command.kind = DrawCommand::SCISSOR_POP;
    _commands.push_back(command);
    --_openScissors;
}

namespace {

// The screen rectangle a quad covers, whatever its turn or shear.
engine::Rect quadBounds(const Vertex* v) {
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool sameState(const DrawCommand& a, int aProgram, const DrawCommand& b, int bProgram) {
    return a.textureSerial == b.textureSerial && goTogether(aProgram, bProgram) &&
           a.blend == b.blend;
}

constexpr std::uint32_t kNone = ~std::uint32_t{0};

}  // namespace

void RenderQueue::batch() {
    _batchedVertices.clear();
    _batchedVertices.reserve(_vertices.size());
    _batchedQuadEffects.clear();
    _batchedQuadEffects.reserve(_quadEffects.size());
    _batchedCommands.clear();
    _commandMoved.assign(_commands.size(), 0);
    const auto count = static_cast<std::uint32_t>(_commands.size());
    std::uint32_t i = 0;
    while (i < count) {
        if (_commands[i].kind != DrawCommand::QUADS) {
            _commandMoved[i] = static_cast<std::uint32_t>(_batchedCommands.size());
            _batchedCommands.push_back(_commands[i]);
            ++i;
            continue;
        }
        // A run of quad commands between two clipping commands.
        std::uint32_t end = i;
        while (end < count && _commands[end].kind == DrawCommand::QUADS)
            ++end;
        batchRun(i, end);
        i = end;
    }
    // A mask's pop names the commands that shaped it by their place, which
    // the runs before it may have shortened. Its begin and end commands are
    // never quads, so they are where the pop looks for them.
    for (DrawCommand& c : _batchedCommands) {
        if (c.kind != DrawCommand::MASK_POP) continue;
        if (c.maskBegin > 0 && c.maskBegin <= count)
            c.maskBegin = _commandMoved[c.maskBegin - 1] + 1;
        if (c.maskEnd < count) c.maskEnd = _commandMoved[c.maskEnd];
    }
    _vertices.swap(_batchedVertices);
    _quadEffects.swap(_batchedQuadEffects);
    _commands.swap(_batchedCommands);
}

void RenderQueue::batchRun(std::uint32_t first, std::uint32_t last) {
    const std::uint32_t firstQuad = _commands[first].firstQuad;
    const std::uint32_t lastQuad = _commands[last - 1].firstQuad + _commands[last - 1].quadCount;
    _batches.clear();
    _nextQuad.assign(lastQuad - firstQuad, kNone);
    _quadBounds.resize(lastQuad - firstQuad);
    for (std::uint32_t c = first; c < last; ++c) {
        const DrawCommand& command = _commands[c];
        for (std::uint32_t q = command.firstQuad; q < command.firstQuad + command.quadCount; ++q) {
            const std::uint32_t local = q - firstQuad;
            const engine::Rect bounds = quadBounds(&_vertices[size_t{q} * 4]);
            _quadBounds[local] = bounds;
            // The quad's own program: a plain quad of a blurred command may
            // still join a plain batch.
            const int program = programOf(_quadEffects[q]);
            // Back through the batches made so far: the quad may join the
            // latest one of its kind if nothing drawn after that one
            // overlaps it. A plain quad looks further for a plain one: an
            // effect's program draws its plain pixels at the effect's price
            // where the rasteriser runs both sides of a branch (Mesa's
            // software one does).
            size_t into = _batches.size();
            for (size_t b = _batches.size(); b-- > 0;) {
                Batch& batch = _batches[b];
                if (sameState(_commands[batch.command], batch.effect, command, program)) {
                    if (into == _batches.size()) into = b;
                    if (program >= 0 || batch.effect < 0) {
                        into = b;
                        break;
                    }
                }
                if (!batch.bounds.intersectsRect(bounds)) continue;
                bool overlaps = false;
                for (std::uint32_t o = batch.head; o != kNone && !overlaps; o = _nextQuad[o])
                    overlaps = _quadBounds[o].intersectsRect(bounds);
                if (overlaps) break;
            }
            if (into < _batches.size()) {
                Batch& batch = _batches[into];
                _nextQuad[batch.tail] = local;
                batch.tail = local;
                batch.bounds = unite(batch.bounds, bounds);
                batch.effect = joined(batch.effect, program);
            } else {
                _batches.push_back(Batch{c, program, local, local, bounds});
            }
        }
    }
    joinLaterBatches();
    // The batches in their order, each a command over its quads in theirs.
    for (const Batch& batch : _batches) {
        if (batch.head == kNone) continue;  // joined a later one
        DrawCommand command = _commands[batch.command];
        command.effect = batch.effect;
        command.firstQuad = static_cast<std::uint32_t>(_batchedVertices.size() / 4);
        command.quadCount = 0;
        for (std::uint32_t o = batch.head; o != kNone; o = _nextQuad[o]) {
            const Vertex* v = &_vertices[(size_t{firstQuad} + o) * 4];
            _batchedVertices.insert(_batchedVertices.end(), v, v + 4);
            _batchedQuadEffects.push_back(_quadEffects[size_t{firstQuad} + o]);
            ++command.quadCount;
        }
        _batchedCommands.push_back(command);
    }
}

bool RenderQueue::batchesOverlap(const Batch& a, const Batch& b) const {
    if (!a.bounds.intersectsRect(b.bounds)) return false;
    for (std::uint32_t i = a.head; i != kNone; i = _nextQuad[i]) {
        if (!_quadBounds[i].intersectsRect(b.bounds)) continue;
        for (std::uint32_t j = b.head; j != kNone; j = _nextQuad[j])
            if (_quadBounds[i].intersectsRect(_quadBounds[j])) return true;
    }
    return false;
}

void RenderQueue::joinLaterBatches() {
    // A quad only moved back, so a batch whose quads lie under a later
    // batch's kind may still be stuck behind quads of another kind: where
    // none of its quads overlaps what is drawn between, the whole batch moves
    // forward into the next one of its kind, under that one's quads. From
    // the last batch back, so that a batch that moved away opens the way for
    // the ones before it.
    for (size_t b = _batches.size(); b-- > 0;) {
        Batch& batch = _batches[b];
        for (size_t k = b + 1; k < _batches.size(); ++k) {
            Batch& later = _batches[k];
            if (later.head == kNone) continue;
            if (sameState(_commands[later.command], later.effect, _commands[batch.command],
                          batch.effect)) {
                _nextQuad[batch.tail] = later.head;
                later.head = batch.head;
                later.bounds = unite(later.bounds, batch.bounds);
                later.effect = joined(later.effect, batch.effect);
                batch.head = batch.tail = kNone;
                break;
            }
            if (batchesOverlap(batch, later)) break;
        }
    }
}

size_t RenderQueue::drawCallCount() const {
    size_t calls = 0;
    for (const DrawCommand& c : _commands) {
        if (c.kind == DrawCommand::QUADS) ++calls;
    }
    // An inverted mask covers the whole area once to begin and once to be
    // undone; a plain one is undone by drawing its quads once more (those
    // of masks nested in it were undone by their own pops). The outermost
    // mask is undone by clearing the stencil, which draws nothing. Masks
    // count as open from their end, as the renderer counts them.
    int open = 0;
    for (const DrawCommand& c : _commands) {
        if (c.kind == DrawCommand::MASK_BEGIN && c.inverted) ++calls;
        if (c.kind == DrawCommand::MASK_END) ++open;
        if (c.kind != DrawCommand::MASK_POP || open == 0) continue;
        if (--open == 0) continue;
        if (c.inverted) {
            ++calls;
            continue;
        }
        int nested = 0;
        for (std::uint32_t i = c.maskBegin; i < c.maskEnd; ++i) {
            const DrawCommand& inner = _commands[i];
            if (inner.kind == DrawCommand::MASK_BEGIN) ++nested;
            if (inner.kind == DrawCommand::MASK_POP) --nested;
            if (inner.kind == DrawCommand::QUADS && nested == 0) ++calls;
        }
    }
    return calls;
}

bool RenderQueue::operator==(const RenderQueue& o) const {
    if (_vertices.size() != o._vertices.size() || _commands != o._commands ||
        _effects != o._effects || _quadEffects != o._quadEffects)
        return false;
    return _vertices.empty() || std::memcmp(_vertices.data(), o._vertices.data(),
                                            _vertices.size() * sizeof(Vertex)) == 0;
}

namespace {

struct Box {
    float x0, y0, x1, y1;
    float area() const { return (x1 - x0) * (y1 - y0); }
    Box merged(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool overlaps(const Box& o) const {
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

Box boundsOf(const Vertex* quad) {
    Box b{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (int i = 1; i < 4; ++i)
        b = b.merged({quad[i].x, quad[i].y, quad[i].x, quad[i].y});
    return b;
}

// Past this many changed quads the frame is busy, not ambient: one box.
constexpr size_t kMostBoxes = 64;

}  // namespace

bool changedAreas(const RenderQueue& before, const RenderQueue& after,
                  std::vector<engine::Rect>& areas, size_t maxAreas) {
    areas.clear();
    const std::vector<Vertex>& a = before.vertices();
    const std::vector<Vertex>& b = after.vertices();
    if (a.size() != b.size() || before.commands() != after.commands() ||
        before.effects() != after.effects())
        return false;
    // On the stack: a steady frame allocates nothing.
    std::array<Box, kMostBoxes> boxes;
    size_t count = 0;
    const std::vector<std::int32_t>& aEffects = before.quadEffects();
    const std::vector<std::int32_t>& bEffects = after.quadEffects();
    for (size_t q = 0; q + 4 <= a.size(); q += 4) {
        if (std::memcmp(&a[q], &b[q], 4 * sizeof(Vertex)) == 0 &&
            aEffects[q / 4] == bEffects[q / 4])
            continue;
        // Corners that are not numbers give no bounds: only a whole redraw then.
        for (size_t i = q; i < q + 4; ++i)
            if (!std::isfinite(a[i].x + a[i].y + b[i].x + b[i].y)) return false;
        Box box = boundsOf(&a[q]).merged(boundsOf(&b[q]));
        if (count == kMostBoxes) {
            // A busy frame, not an ambient one: everything in one box.
            for (size_t i = 1; i < count; ++i)
                boxes[0] = boxes[0].merged(boxes[i]);
            count = 1;
        }
        boxes[count++] = box;
    }
    auto drop = [&](size_t j) {
        for (size_t k = j + 1; k < count; ++k)
            boxes[k - 1] = boxes[k];
        --count;
    };
    // Overlapping boxes become one when their union is no larger than the
    // two (neighbours in a row, one inside the other); boxes that only touch
    // at a corner or an edge, like the arms of a cross of pulsing candies,
    // stay apart: their union would redraw the empty corners between them,
    // and drawing the overlap twice gives the same pixels. Then, while there
    // are too many, the pair whose union adds the least area.
    for (bool merging = true; merging;) {
        merging = false;
        for (size_t i = 0; i < count && !merging; ++i) {
            for (size_t j = i + 1; j < count; ++j) {
                if (!boxes[i].overlaps(boxes[j]) ||
                    boxes[i].merged(boxes[j]).area() > boxes[i].area() + boxes[j].area())
                    continue;
                boxes[i] = boxes[i].merged(boxes[j]);
                drop(j);
                merging = true;
                break;
            }
        }
    }
    const size_t most = std::max<size_t>(1, maxAreas);
    while (count > most) {
        size_t bi = 0, bj = 1;
        float least = -1.0f;
        for (size_t i = 0; i < count; ++i) {
            for (size_t j = i + 1; j < count; ++j) {
                const float growth =
                    boxes[i].merged(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (least < 0.0f || growth < least) {
                    least = growth;
                    bi = i;
                    bj = j;
                }
            }
        }
        boxes[bi] = boxes[bi].merged(boxes[bj]);
        drop(bj);
    }
    for (size_t i = 0; i < count; ++i) {
        const Box& box = boxes[i];
        areas.emplace_back(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    }
    return true;
}

}  // namespace platform
