"""Helper of bench/viewer/turns.sh.

    turns.py album200 SRC.cbz OUT.cbz     # 200 pages from the 40-page album: p001 and
                                          # p002 as they are, p003..p200 copies of its
                                          # pages 3..40 in turn
    turns.py report LABEL=FILE.json ...   # every run, the medians, lost turns and the
                                          # ratios ours / best peer

The JSON files are those of viewer_anchor.py run --json; the labels say which
run gives which figure: `default` (first page, turn after 2 s of idle time),
`settle40` and `settle200` (the turn asked 0.3 s after page 1 appears).
"""
import json
import os
import statistics
import sys
import zipfile

OURS = "mxzzuvariru"


def album200(src, out):
    with zipfile.ZipFile(src) as z:
        infos = sorted((i for i in z.infolist() if not i.is_dir()), key=lambda i: i.filename)
        data = [(i, z.read(i)) for i in infos]
    if len(data) < 3:
        sys.exit("%s: fewer than 3 pages" % src)
    ext = os.path.splitext(data[0][0].filename)[1]
    tmp = out + ".part"
    with zipfile.ZipFile(tmp, "w") as z:
        for n in range(200):
            info, payload = data[n] if n < 2 else data[2 + (n - 2) % (len(data) - 2)]
            zi = zipfile.ZipInfo("p%03d%s" % (n + 1, ext), date_time=info.date_time)
            zi.compress_type = info.compress_type
            zi.external_attr = info.external_attr
            z.writestr(zi, payload)
    os.replace(tmp, out)
    print("%s: 200 pages, %d bytes" % (out, os.path.getsize(out)))


def med(vals):
    v = [x for x in vals if x is not None]
    return statistics.median(v) if v else None


def fmt(x):
    return "-" if x is None else "%.0f" % x


def report(specs):
    sets = {}
    for spec in specs:
        label, path = spec.split("=", 1)
        with open(path) as f:
            sets[label] = json.load(f)
    for label, d in sets.items():
        print("\n[%s] %s, settle %.1f s, %d runs" % (label, os.path.basename(d["album"]), d["settle_s"], d["runs"]))
        print("%-12s %-32s %-32s %s" % ("viewer", "first page ms (each run)", "turn ms (each run; - = lost)", "median first / turn, lost turns, load"))
        for name, r in d["results"].items():
            runs = r["runs"]
            firsts = [x["first_page_ms"] for x in runs]
            turns = [x["turn_ms"] for x in runs]
            lost = sum(1 for x in runs if x["turn_ms"] is None)
            print("%-12s %-32s %-32s %s / %s, %d/%d lost, load %.2f -> %.2f" % (
                name, " ".join(fmt(x) for x in firsts), " ".join(fmt(x) for x in turns),
                fmt(med(firsts)), fmt(med(turns)), lost, len(runs), r["load_before"], r["load_after"] or 0))

    def ratio(label, key, what):
        d = sets.get(label)
        if not d or OURS not in d["results"]:
            return
        res = d["results"]
        ours = med(x[key] for x in res[OURS]["runs"])
        peers = {n: med(x[key] for x in r["runs"]) for n, r in res.items() if n != OURS}
        peers = {n: v for n, v in peers.items() if v is not None}
        lost = sum(1 for x in res[OURS]["runs"] if x[key] is None)
        shown = "all %d shown" % len(res[OURS]["runs"]) if lost == 0 else "%d of %d LOST" % (lost, len(res[OURS]["runs"]))
        if ours is None or not peers:
            print("%-40s ours %s, no ratio (%s)" % (what, fmt(ours), shown))
            return
        best = min(peers, key=peers.get)
        r = ours / peers[best]
        print("%-40s ours %s ms, best peer %s %s ms: ratio %.2f (target 0.5: %s); %s" % (
            what, fmt(ours), best, fmt(peers[best]), r, "met" if r <= 0.5 and lost == 0 else "MISSED", shown))

    print("\nratios ours / best peer (medians):")
    ratio("default", "first_page_ms", "first page (40 pages)")
    ratio("default", "turn_ms", "page turn, 2 s after page 1 (40 pages)")
    ratio("settle40", "turn_ms", "turn 0.3 s after page 1 (40 pages)")
    ratio("settle200", "turn_ms", "turn 0.3 s after page 1 (200 pages)")
    ratio("settle200", "first_page_ms", "first page (200 pages)")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "album200":
        album200(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 3 and sys.argv[1] == "report":
        report(sys.argv[2:])
    else:
        sys.exit(__doc__)
