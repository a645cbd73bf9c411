"""The same Profiles read the plain way, timed in process: configparser reads
the settings file, the [config] mxz value is split into Profiles and fields,
and the menu captions are sorted without case.  Prints the median and
minimum in milliseconds."""
import configparser
import sys
import time

ini = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
times = []
for _ in range(runs):
    t0 = time.perf_counter()
    cp = configparser.ConfigParser(interpolation=None, strict=False)
    cp.read(ini, encoding="utf-8")
    profiles = [d.split("?") for d in cp.get("config", "mxz", fallback="").split("*")]
    captions = sorted({p[0] + ("+" if p[1] == "1" else "") for p in profiles if len(p) > 3},
                      key=str.casefold)
    times.append((time.perf_counter() - t0) * 1000)
times.sort()
print("%.2f %.2f" % (times[len(times) // 2], times[0]))
