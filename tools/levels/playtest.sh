#!/usr/bin/env bash
# Plays every shipped level with both bots of sugarloom-sim (greedy and
# planner), one run per seed, and prints the difficulty table of
# tools/levels/PLAYTEST.md; with --update it also writes the validation table
# (sugarloom-sim --validate) there.
#
#   tools/levels/playtest.sh [--runs K] [--levels FILE] [--sim PATH] [--only 3,7] [--update]
#                            [--jobs N]
#
# --runs K     seeds 1..K for every level (default 20); the aggregate of one
#              level equals `sugarloom-sim --bot greedy --runs K --seed 1`
# --levels     the level file (default assets/levels.txt)
# --sim        the player (default build/release/bin/sugarloom-sim)
# --only       a comma-separated list of level numbers
# --update     rewrite the table between the markers in PLAYTEST.md instead
#              of printing it
# --jobs N     games played at once (default 8)
# --coverage   only list which levels use each cell kind, start piece, layer,
#              belt piece and target family, and exit 1 when one is missing
#
# The planner (see tools/sim/README.md) plays every swap out on a copy of the
# game and keeps the one that does most for the targets: it stands in for a
# person who plays for the targets; the greedy bot for one who does not.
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
jobs=8
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --sim) sim=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --update) update=1; shift ;;
    --coverage) coverage=1; shift ;;
    --planner) shift ;;  # both bots always play; kept for old command lines
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,26p' "${BASH_SOURCE[0]}"; exit 0 ;;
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

python3 - "$levels" "$sim" "$runs" "$only" "$update" "$root/tools/levels/PLAYTEST.md" "$command" "$jobs" <<'PY'
import concurrent.futures as cf
import json
import os
import statistics
import subprocess
import sys

levels_file, sim, runs, only, update, table_file, command, jobs = sys.argv[1:]
runs = int(runs)
with open(levels_file) as f:
    doc = json.load(f)
levels = doc["levels"]
numbers = [int(x) for x in only.split(",")] if only else list(range(1, len(levels) + 1))
TIME_LIMIT = 60  # seconds of wall time for one game; a sound game takes well under one


def play(number, seed, bot="greedy"):
    args = [sim, "--levels", levels_file, "--level", str(number), "--seed", str(seed),
            "--bot", bot, "--runs", "1"]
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
planned = {}
games = [(n, s) for n in numbers for s in range(1, runs + 1)]
with cf.ThreadPoolExecutor(max(1, int(jobs))) as pool:
    for number, seed, r, note in pool.map(lambda j: play(*j), games):
        results.setdefault(number, []).append((seed, r, note))
    for number, seed, r, note in pool.map(lambda j: play(*j, bot="planner"), games):
        planned.setdefault(number, []).append((seed, r, note))

rows = []
rows.append("| Level | Board | Moves | Colours | Targets | Bot wins | Moves used | Moves used (wins) "
            "| Mean score | Winning score p10 / p50 / p90 | Stars at | Bot wins with 1 / 2 / 3 stars |"
            + " Planner wins | Planner moves used (wins) |" + " Faults |")
rows.append("|---" * 15 + "|")
for number in numbers:
    level = levels[number - 1]
    games = sorted(results[number])
    done = [r for s, r, n in games if r]
    faults = ["seed %d %s" % (s, n) for s, r, n in games if not r or n]
    pgames = sorted(planned[number])
    pwins = [r for s, r, n in pgames if r and r["wins"]]
    faults += ["planner seed %d %s" % (s, n) for s, r, n in pgames if not r or n]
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

table = "\n".join(["Made by `%s` (greedy bot and planner, seeds 1 to %d, one game per seed)."
                   % (command, runs), ""] + rows)
if update != "1":
    print(table)
    sys.exit(0)


def put(text, name, body):
    begin, end = "<!-- %s -->" % name, "<!-- end of %s -->" % name
    if begin not in text or end not in text:
        sys.exit("playtest.sh: %s has no %s markers" % (table_file, name))
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    return head + begin + "\n" + body + "\n" + end + tail


with open(table_file) as f:
    text = f.read()
text = put(text, "playtest table", table)
# The validation table covers the whole file, so a partial run leaves it be.
if not only:
    p = subprocess.run([sim, "--validate", levels_file, "--runs", str(runs), "--jobs", jobs,
                        "--suggest-stars"], capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("playtest.sh: sugarloom-sim --validate failed: " + p.stderr.strip()[-300:])
    made = "Made by `sugarloom-sim --validate %s --runs %d --jobs %s --suggest-stars`." % (
        os.path.relpath(levels_file, os.path.dirname(os.path.dirname(os.path.dirname(table_file)))),
        runs, jobs)
    text = put(text, "validation table", made + "\n\n" + p.stdout.strip())
with open(table_file, "w") as f:
    f.write(text)
print("playtest.sh: updated %s" % table_file)
PY
