"""What a Python comic reader does for a cover, timed in process: zipfile,
the first page by name, Pillow draft (reduced JPEG decode) and an exact
LANCZOS resize.  Prints the median and minimum in milliseconds."""
import io
import sys
import time
import zipfile

from PIL import Image

album, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 20
times = []
for _ in range(runs):
    t0 = time.perf_counter()
    with zipfile.ZipFile(album) as z:
        names = sorted(n for n in z.namelist() if n.lower().endswith((".jpg", ".jpeg", ".png")))
        data = z.read(names[0])
    img = Image.open(io.BytesIO(data))
    img.draft("RGB", (w, h))
    img = img.convert("RGB").resize((w, h), Image.LANCZOS)
    times.append((time.perf_counter() - t0) * 1000)
times.sort()
print("%.2f %.2f" % (times[len(times) // 2], times[0]))
