#!/usr/bin/env bash
# Plays every shipped level with the greedy bot of sugarloom-sim, one run per
# seed, and prints the difficulty table of tools/levels/PLAYTEST.md.
#
#   tools/levels/playtest.sh [--runs K] [--levels FILE] [--sim PATH] [--only 3,7] [--update]
#
# --runs K     seeds 1..K for every level (default 20); the aggregate of one
#              level equals `sugarloom-sim --bot greedy --runs K --seed 1`
# --levels     the level file (default assets/levels.txt)
# --sim        the player (default build/release/bin/sugarloom-sim)
# --only       a comma-separated list of level numbers
# --update     rewrite the table between the markers in PLAYTEST.md instead
#              of printing it
# --planner    also play every level with a target-aware player (below) and
#              add its wins and moves to the table
# --coverage   only list which levels use each cell kind, start piece, layer,
#              belt piece and target family, and exit 1 when one is missing
#
# The target-aware player sees only the board (no lookahead): it rates every
# swap that makes a line, or pairs two specials, by what it does for the
# targets (target colours, layers and blockers next to the line, specials and
# combinations asked for, ingredient columns) and plays the best one the board
# accepts, through sugarloom-sim scripts. It stands in for a person who plays
# for the targets; the greedy bot stands in for one who does not.
#
# Every run has a time limit: a run that hangs, crashes or exits non-zero is
# counted apart ("faults") and its seed listed, so a broken level shows up in
# the table instead of stopping it. Not run by CI: it plays a few hundred games.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=20
levels="$root/assets/levels.txt"
sim="$root/build/release/bin/sugarloom-sim"
only=""
update=0
coverage=0
planner=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --sim) sim=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --update) update=1; shift ;;
    --coverage) coverage=1; shift ;;
    --planner) planner=1; shift ;;
    -h|--help) sed -n '2,28p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "playtest.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if [ "$coverage" = 1 ]; then
  exec python3 - "$levels" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
need = {}
def mark(k, n): need.setdefault(k, []).append(n)
for i, l in enumerate(d['levels'], 1):
    H, W = l['Height'], l['Width']
    conv = l.get('conveyer')
    for r in range(H):
        for c in range(W):
            code = l['cells'][r][c]; dg = code % 10
            mark('cell digit %d' % dg, i)
            if dg not in (1, 2):
                h = code // 10
                if h // 100: mark('portal entrance', i)
                if h % 100: mark('portal exit', i)
                cd = l['candies'][r][c]; v = cd % 100; L = cd % 1000 // 100; T = cd // 1000
                if L: mark('layer %d' % L, i)
                if v <= 69:
                    fam = ['plain','vertical','horizontal','diagonal','cross','timebomb','question','gift','choco','chocobomb'][v // 7]
                    if fam in ('timebomb', 'chocobomb') and T == 0: fam += ' WITHOUT TIMER'
                    mark(fam, i)
                elif v <= 84:
                    names = {70:'five',71:'cake1',72:'cake2',73:'cake3',74:'cake4',75:'cake5',76:'icecream',77:'milkbottle',78:'ironstar',79:'drop1',80:'drop2',81:'bigcake',82:None,83:'bigloaf '+('standing' if T else 'lying'),84:None}
                    if names[v]: mark(names[v], i)
                if conv and len(conv) == 9 and conv[r][c]: mark('conveyer %d' % conv[r][c], i)
    for t in l['targets']:
        if 1 <= t['target'] <= 29 and t['count'] > 0:
            x = t['target']
            fam = 'colour' if x <= 6 else 'layer' if x <= 8 else 'ingredient' if x <= 10 else 'blocker' if x <= 15 else 'special' if x <= 19 else 'combination'
            mark('target ' + fam, i); mark('target code %d' % x, i)
req = ['cell digit %d' % k for k in range(10)] + ['portal entrance', 'portal exit'] + \
      ['plain','vertical','horizontal','diagonal','cross','timebomb','question','gift','choco','chocobomb','five'] + \
      ['cake%d' % k for k in range(1, 6)] + ['icecream','milkbottle','ironstar','drop1','drop2','bigcake','bigloaf lying','bigloaf standing'] + \
      ['layer 1','layer 2','layer 3'] + ['conveyer %d' % k for k in range(1, 13)] + \
      ['target ' + f for f in ['colour','layer','ingredient','blocker','special','combination']]
missing = [k for k in req if k not in need]
for k in req:
    print('%-22s %s' % (k, sorted(set(need.get(k, [])))))
for k in sorted(need):
    if 'WITHOUT' in k: print('BAD', k, need[k])
print('missing:', missing)
sys.exit(1 if missing else 0)
PY
fi
if [ ! -x "$sim" ]; then
  echo "playtest.sh: $sim is missing; build first: bash scripts/build.sh release" >&2
  exit 1
fi
command="tools/levels/playtest.sh --runs $runs${only:+ --only $only}"
[ "$planner" = 1 ] && command="$command --planner"

python3 - "$levels" "$sim" "$runs" "$only" "$update" "$root/tools/levels/PLAYTEST.md" "$command" "$planner" <<'PY'
import concurrent.futures as cf
import json
import os
import statistics
import subprocess
import sys

levels_file, sim, runs, only, update, table_file, command, use_planner = sys.argv[1:]
runs = int(runs)
with open(levels_file) as f:
    doc = json.load(f)
levels = doc["levels"]
numbers = [int(x) for x in only.split(",")] if only else list(range(1, len(levels) + 1))
TIME_LIMIT = 60  # seconds of wall time for one game; a sound game takes well under one


def play(number, seed):
    args = [sim, "--levels", levels_file, "--level", str(number), "--seed", str(seed),
            "--bot", "greedy", "--runs", "1"]
    try:
        p = subprocess.run(args, capture_output=True, text=True, timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        return number, seed, None, "timeout"
    out = p.stdout.strip().splitlines()
    if p.returncode != 0 or not out:
        return number, seed, None, "exit %d: %s" % (p.returncode, p.stderr.strip()[-160:])
    # A warning on standard error (a move that never came to rest) is a fault
    # too, but the game still has a result.
    return number, seed, json.loads(out[-1]), p.stderr.strip()[-160:]


# The target-aware player. Pieces by type: 1-10 coloured (9 and 10 coated in
# chocolate, so they cannot be swapped), 11 colour bomb, 12-16 cakes, 17 ice
# cream, 19 iron star, 20-21 ingredients, 22-25 big cake and loaf; layers 26-27
# paper, 28 milk.
SPECIAL = {2: "line", 3: "line", 4: "diag", 5: "cross", 11: "five"}
PAIR = {frozenset(["cross"]): 20, frozenset(["cross", "diag"]): 21, frozenset(["cross", "line"]): 22,
        frozenset(["cross", "five"]): 23, frozenset(["line"]): 24, frozenset(["line", "diag"]): 25,
        frozenset(["line", "five"]): 26, frozenset(["diag"]): 27, frozenset(["diag", "five"]): 28,
        frozenset(["five"]): 29}


def sim_script(number, seed, lines):
    p = subprocess.run([sim, "--levels", levels_file, "--level", str(number), "--seed", str(seed), "--script", "-"],
                       input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=TIME_LIMIT)
    dumps = [json.loads(x) for x in p.stdout.splitlines() if x.startswith("{")]
    if p.returncode != 0 or not dumps:
        raise RuntimeError("exit %d: %s" % (p.returncode, p.stderr.strip()[-160:]))
    return dumps[-1], p.stderr.strip()


def rate_swaps(d):
    cells = d["board"]["cells"]
    rows, cols = len(cells), len(cells[0])
    want = {t["code"] for t in d["targets"] if t["count"] > 0}

    def piece(r, c):
        return cells[r][c]["piece"] if 0 <= r < rows and 0 <= c < cols and not cells[r][c]["void"] else None

    def movable(p):
        return p is not None and (1 <= p["type"] <= 8 or p["type"] in (11, 20, 21))

    def around(r, c):
        v = 0
        if 7 in want and any(x in (26, 27) for x in cells[r][c]["layers"]):
            v += 3
        if 8 in want and 28 in cells[r][c]["layers"]:
            v += 2
        for rr, cc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
            p = piece(rr, cc)
            if not p:
                continue
            t = p["type"]
            v += (3 if 12 in want and 12 <= t <= 16 else 0) + (4 if 11 in want and t == 17 else 0) \
                + (3 if 13 in want and t in (22, 23) else 0) + (3 if 14 in want and t in (24, 25) else 0) \
                + (2 if 15 in want and t == 19 else 0) + (1 if t in (9, 10) else 0)
        return v

    ingredient_cols = {c for r in range(rows) for c in range(cols)
                       if piece(r, c) and piece(r, c)["type"] in (20, 21)}
    rated = []
    for r in range(rows):
        for c in range(cols):
            for dr, dc, name in ((0, 1, "right"), (1, 0, "down")):
                r2, c2 = r + dr, c + dc
                a, b = piece(r, c), piece(r2, c2)
                if not movable(a) or not movable(b):
                    continue
                move = "swap %d %d %s" % (r, c, name)
                ka, kb = SPECIAL.get(a["type"]), SPECIAL.get(b["type"])
                if (ka and kb) or "five" in (ka, kb):
                    v = 20
                    if ka and kb and PAIR.get(frozenset([ka, kb])) in want:
                        v += 200
                    if "five" in (ka, kb):
                        other = b if ka == "five" else a
                        v += (60 if other["color"] in want else 0) + (40 if 19 in want else 0)
                    rated.append((v, move))
                    continue

                def colour(rr, cc):
                    p = b if (rr, cc) == (r, c) else a if (rr, cc) == (r2, c2) else piece(rr, cc)
                    return p["color"] if p and 1 <= p["type"] <= 10 and p["color"] else None

                v = 0.0
                for pr, pc in ((r, c), (r2, c2)):
                    k = colour(pr, pc)
                    if k is None:
                        continue
                    row, col = [(pr, pc)], [(pr, pc)]
                    for step in (-1, 1):
                        x = pc + step
                        while colour(pr, x) == k:
                            row.append((pr, x))
                            x += step
                        y = pr + step
                        while colour(y, pc) == k:
                            col.append((y, pc))
                            y += step
                    line = (row if len(row) >= 3 else []) + (col[1:] if len(col) >= 3 else [])
                    if not line:
                        continue
                    n = len(line)
                    longest = max(len(row), len(col))
                    v += n + (8 if longest >= 5 else 4 if n >= 5 else 3 if longest == 4 else 0)
                    v += 2 * n if k in want else 0
                    v += 6 if 16 in want and longest == 4 else 0
                    v += 6 if (17 in want or 18 in want) and n >= 5 and longest < 5 else 0
                    v += 10 if 19 in want and longest >= 5 else 0
                    for lr, lc in line:
                        v += around(lr, lc) + (2 if lc in ingredient_cols else 0)
                    v += 0.05 * pr  # a low move shakes more loose
                if v > 0:
                    rated.append((v, move))
    rated.sort(reverse=True)
    return [m for v, m in rated]


def planner_game(number, seed):
    """Plays one game; the result has the bot's keys (wins, meanMoves, meanScore)."""
    try:
        script, notes = [], []
        cur, _ = sim_script(number, seed, ["dump"])
        while not cur["ended"] and not cur["success"]:
            tries = rate_swaps(cur)[:6]
            tries += ["swap %d %d %s" % (r, c, way) for r, c in cur["hint"] for way in ("up", "down", "left", "right")]
            for move in tries:
                d, err = sim_script(number, seed, script + [move, "dump"])
                if d["movesMade"] > cur["movesMade"] or d["ended"] or d["success"]:
                    script.append(move)
                    if err:
                        notes.append(err)
                    cur = d
                    break
            else:
                return number, seed, None, "no swap accepted after %d moves" % len(script)
        return number, seed, {"wins": 1 if cur["success"] else 0, "meanMoves": cur["movesMade"],
                              "meanScore": cur["score"]}, "; ".join(notes)[-160:]
    except subprocess.TimeoutExpired:
        return number, seed, None, "timeout"
    except RuntimeError as e:
        return number, seed, None, str(e)


def stars(level, score):
    s = level["scores"]
    return 3 if score >= s[2] else 2 if score >= s[1] else 0 if score < s[0] else 1


def pct(values, f):
    if not values:
        return "-"
    values = sorted(values)
    return "%d" % values[min(len(values) - 1, int(f * len(values)))]


def targets_text(level):
    return " ".join("%d×%d" % (t["target"], t["count"]) for t in level["targets"]
                    if 1 <= t["target"] <= 29 and t["count"] > 0)


def colours(level):
    return sum(1 for k in range(6) if level.get("color", 0) >> k & 1)


results = {}
jobs = [(n, s) for n in numbers for s in range(1, runs + 1)]
with cf.ThreadPoolExecutor(max(1, min(8, (os.cpu_count() or 2) // 2))) as pool:
    for number, seed, r, note in pool.map(lambda j: play(*j), jobs):
        results.setdefault(number, []).append((seed, r, note))
planned = {}
if use_planner == "1":
    with cf.ThreadPoolExecutor(max(1, min(8, (os.cpu_count() or 2) // 2))) as pool:
        for number, seed, r, note in pool.map(lambda j: planner_game(*j), jobs):
            planned.setdefault(number, []).append((seed, r, note))

rows = []
rows.append("| Level | Board | Moves | Colours | Targets | Bot wins | Moves used | Moves used (wins) "
            "| Mean score | Winning score p10 / p50 / p90 | Stars at | Bot wins with 1 / 2 / 3 stars |"
            + (" Target-aware wins | Its moves used (wins) |" if planned else "") + " Faults |")
rows.append("|---" * (13 + (2 if planned else 0)) + "|")
for number in numbers:
    level = levels[number - 1]
    games = sorted(results[number])
    done = [r for s, r, n in games if r]
    faults = ["seed %d %s" % (s, n) for s, r, n in games if not r or n]
    planner_text = ""
    if planned:
        pgames = sorted(planned[number])
        pwins = [r for s, r, n in pgames if r and r["wins"]]
        faults += ["target-aware seed %d %s" % (s, n) for s, r, n in pgames if not r or n]
        planner_text = " %d/%d (%d%%) | %s |" % (len(pwins), len(pgames), round(100 * len(pwins) / len(pgames)),
                                              "%.1f" % statistics.mean(r["meanMoves"] for r in pwins) if pwins else "-")
    wins = [r for r in done if r["wins"]]
    win_scores = [r["meanScore"] for r in wins]
    star_counts = [sum(1 for r in wins if stars(level, r["meanScore"]) == k) for k in (1, 2, 3)]
    zero_star_wins = sum(1 for r in wins if stars(level, r["meanScore"]) == 0)
    fault_text = "; ".join(faults) if faults else ""
    if zero_star_wins:
        fault_text = ("%d wins below 1 star; " % zero_star_wins) + fault_text
    mean = lambda xs: "%.1f" % statistics.mean(xs) if xs else "-"
    rows.append("| %d | %d×%d | %d | %d | %s | %d/%d (%d%%) | %s | %s | %s | %s / %s / %s | %s | %s |%s %s |" % (
        number, level["Height"], level["Width"], level["movecount"], colours(level), targets_text(level),
        len(wins), len(games), round(100 * len(wins) / len(games)),
        mean([r["meanMoves"] for r in done]), mean([r["meanMoves"] for r in wins]),
        "%.0f" % statistics.mean(r["meanScore"] for r in done) if done else "-",
        pct(win_scores, 0.1), pct(win_scores, 0.5), pct(win_scores, 0.9),
        ", ".join(str(x) for x in level["scores"]),
        " / ".join(str(x) for x in star_counts), planner_text, fault_text or "none"))

table = "\n".join(["Made by `%s` (greedy bot%s, seeds 1 to %d, one game per seed)."
                   % (command, " and target-aware player" if planned else "", runs), ""] + rows)
if update != "1":
    print(table)
    sys.exit(0)
begin, end = "<!-- playtest table -->", "<!-- end of playtest table -->"
with open(table_file) as f:
    text = f.read()
if begin not in text or end not in text:
    sys.exit("playtest.sh: %s has no table markers" % table_file)
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
with open(table_file, "w") as f:
    f.write(head + begin + "\n" + table + "\n" + end + tail)
print("playtest.sh: updated %s" % table_file)
PY
